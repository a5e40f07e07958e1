/*
 * Tries the user database, then the environment and at last the numeric id, so the result is never
 * empty for want of an entry.
 */
#include "platform/LoginName.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string CurrentLoginName() {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A return of 0 with `found` still null means no entry.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    for (const char* variable : {"LOGNAME", "USER"})
        if (const char* name = std::getenv(variable); name && name[0] != '\0')
            return name;
    return std::to_string(::geteuid());
}
