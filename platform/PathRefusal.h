// Why a private file's path is refused, in the same words for its writer and its readers.
#pragma once

#include <string>

std::string SymlinkRefusal(const std::string& path);
std::string NotRegularRefusal(const std::string& path);
