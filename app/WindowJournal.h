// The window's service record: a record that cannot be written is said once in the message
// list, and the job goes on.
#pragma once

#include "app/MessageList.h"
#include "session/JobJournal.h"

JobJournal MakeWindowJournal(MessageList& messages);
