#include "platform/LocalAddresses.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>

namespace {

std::optional<LocalAddressList> InterfaceAddresses() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return std::nullopt;
    LocalAddressList outward;
    LocalAddressList loopback;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        ((entry->ifa_flags & IFF_LOOPBACK) ? loopback : outward)
            .push_back(address->sin_addr.s_addr);
    }
    ::freeifaddrs(interfaces);
    outward.insert(outward.end(), loopback.begin(), loopback.end());
    return outward;
}

} // namespace

std::optional<LocalAddressList> ParseLocalAddressList(std::string_view text) {
    LocalAddressList addresses;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string entry(text.substr(0, comma));
        in_addr parsed{};
        if (::inet_pton(AF_INET, entry.c_str(), &parsed) != 1)
            return std::nullopt;
        addresses.push_back(parsed.s_addr);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return addresses;
}

std::optional<LocalAddressList> LocalIPv4Addresses() {
    if (const char* pinned = std::getenv("KESTREL_LOCAL_ADDRESSES"))
        return ParseLocalAddressList(pinned);
    return InterfaceAddresses();
}
