/*
 * Builds each refusal sentence by putting the path before its reason.
 */
#include "platform/PathRefusal.h"

std::string SymlinkRefusal(const std::string& path) {
    return path + " is a symbolic link";
}

std::string NotRegularRefusal(const std::string& path) {
    return path + " is not a regular file";
}
