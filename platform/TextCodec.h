// Text that the PCS sends is in code page 936 (GBK).
#pragma once

#include <string>
#include <string_view>

// Undecodable bytes become U+FFFD, so a line always shows.
std::string Gbk936ToUtf8(std::string_view gbk);

// Text from a file the engineer wrote: kept when it is valid UTF-8, else read as GBK, the
// code page of the PCS's own texts.
std::string FileTextToUtf8(std::string_view text);
