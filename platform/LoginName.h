// Who runs this program, by the name the system knows them by, for the service record.
#pragma once

#include <string>

// The effective user's name from the user database; $LOGNAME or $USER when it has no entry,
// and the user id as digits when neither is set.
std::string CurrentLoginName();
