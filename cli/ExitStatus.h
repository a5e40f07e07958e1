// The exit statuses live with the outcome tables in res/; this name stays for the jobs that
// still include it here.
#pragma once

#include "res/ExitStatus.h"
