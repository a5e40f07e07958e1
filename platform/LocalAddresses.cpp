/*
 * Gathers IPv4 addresses either from the system's interfaces or from an environment variable that
 * overrides them. LocalIPv4Addresses chooses the source: once the variable is set, the interfaces
 * are not asked, even if its text cannot be parsed. An empty list means that no address was found
 * or given, while no value means that the source failed.
 */
#include "platform/LocalAddresses.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>

namespace {

// Interfaces with a carrier come first: an unplugged adapter is up but cannot reach a PCS.
std::optional<LocalAddressList> InterfaceAddresses() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return std::nullopt;
    LocalAddressList running;
    LocalAddressList withoutCarrier;
    LocalAddressList loopback;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        // Loopback is tested first because it normally carries the running flag too and would
        // otherwise land among the real adapters.
        LocalAddressList& list = (entry->ifa_flags & IFF_LOOPBACK)  ? loopback
                                 : (entry->ifa_flags & IFF_RUNNING) ? running
                                                                    : withoutCarrier;
        list.push_back(address->sin_addr.s_addr);
    }
    ::freeifaddrs(interfaces);
    running.insert(running.end(), withoutCarrier.begin(), withoutCarrier.end());
    running.insert(running.end(), loopback.begin(), loopback.end());
    return running;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks only ends here, as there is no last character for the substring below to
    // reach.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::optional<LocalAddressList> ParseLocalAddressList(std::string_view text, std::string* problem) {
    LocalAddressList addresses;
    while (!Trimmed(text).empty()) {
        const std::size_t comma = text.find(',');
        // inet_pton needs a terminated string, which a view into the text is not.
        const std::string entry(Trimmed(text.substr(0, comma)));
        in_addr parsed{};
        if (::inet_pton(AF_INET, entry.c_str(), &parsed) != 1) {
            if (problem)
                *problem = "\"" + entry + "\" is not a dotted IPv4 address";
            return std::nullopt;
        }
        addresses.push_back(parsed.s_addr);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return addresses;
}

std::optional<LocalAddressList> LocalIPv4Addresses() {
    const char* pinned = std::getenv("KESTREL_LOCAL_ADDRESSES");
    if (pinned == nullptr)
        return InterfaceAddresses();
    std::string problem;
    std::optional<LocalAddressList> addresses = ParseLocalAddressList(pinned, &problem);
    if (!addresses)
        std::fprintf(stderr, "KESTREL_LOCAL_ADDRESSES gives no address list: %s\n",
                     problem.c_str());
    return addresses;
}
