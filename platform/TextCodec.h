// Text that the PCS sends is in code page 936 (GBK).
#pragma once

#include <string>
#include <string_view>

// Undecodable bytes become U+FFFD, so a line always shows.
std::string Gbk936ToUtf8(std::string_view gbk);
