// Which of the command line's events are errors, which tell how a run ended, and which are
// the steps on the way: errors go to standard error, and --quiet keeps only the first two.
#pragma once

#include "cli/JsonObject.h"

enum class EventKind { Step, Outcome, Error };

EventKind KindOfEvent(const JsonObject& event);
