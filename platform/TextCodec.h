// Text that the PCS sends is in code page 936 (GBK).
#pragma once

#include <string>
#include <string_view>

// Undecodable bytes become U+FFFD, so a line always shows.
std::string Gbk936ToUtf8(std::string_view gbk);

// Text read from a file: taken as UTF-8 when it is valid UTF-8, as GBK otherwise.
std::string FileTextToUtf8(std::string_view text);
