// Text that the PCS sends is in code page 936 (GBK).
#pragma once

#include <string>
#include <string_view>

// Undecodable bytes become U+FFFD, so a line always shows.
std::string Gbk936ToUtf8(std::string_view gbk);

// Text from a file the engineer wrote: kept when it is valid UTF-8, else read as GBK, the
// code page of the PCS's own texts.
std::string FileTextToUtf8(std::string_view text);

// The PCS's text as it may be shown in the window, on a terminal or in a JSON event: every
// C0 control (tab and line breaks too, so one text stays one line), DEL and every C1 control
// becomes "\x" and two hex digits of its code, so an escape sequence shows as "\x1b[2J"
// and does nothing; a backslash doubles, so such a form never comes from the PCS itself;
// what is not UTF-8 becomes U+FFFD, one for each byte, as in Gbk936ToUtf8.
std::string DisplaySafeText(std::string_view utf8);
