// How the command line says that the service record could not be written.
#pragma once

#include "cli/EventOutput.h"

#include <string>

// On standard error even with --json: the record is no event of the job it records.
void SayJournalFailure(EventOutput& output, const std::string& reason);
