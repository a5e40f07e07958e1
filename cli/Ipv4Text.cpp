#include "cli/Ipv4Text.h"

#include "session/DottedText.h"

#include <arpa/inet.h>

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
    // inet_pton takes only the dotted decimal form: no octal, no hexadecimal, no short forms.
    const std::string terminated(text);
    in_addr address{};
    if (terminated.size() != text.size() || ::inet_pton(AF_INET, terminated.c_str(), &address) != 1)
        return std::nullopt;
    return address.s_addr;
}

std::string FormatIpv4(std::uint32_t networkOrder) {
    return DottedText(networkOrder);
}
