/*
 * Starts one simulator for several loopback addresses and answers questions about the order of its
 * events. The answers rest on the event list keeping the order in which events arrived.
 * WaitForWholeFile and ContactedBefore can wait for an event, while WholeFileBeforeAnyOtherContact
 * judges only what has arrived when it is called.
 */
#include "SimulatedSite.h"

#include "UniqueLoopbackAddress.h"

#include <algorithm>

SimulatedSite StartSimulatedSite(int count, int firstSlot, const std::string& accessCode,
                                 const std::vector<std::string>& perPcs) {
    SimulatedSite site;
    std::string list;
    for (int slot = firstSlot; slot < firstSlot + count; ++slot) {
        site.addresses.push_back(UniqueLoopbackAddress(slot));
        // With count 3 and firstSlot 5, slots 5, 6 and 7 give one comma-separated argument without
        // a leading comma.
        list += list.empty() ? "" : ",";
        list += site.addresses.back();
    }
    std::vector<std::string> options = {"--address", list,         "--access-code",
                                        accessCode,  "--lifetime", "120"};
    options.insert(options.end(), perPcs.begin(), perPcs.end());
    site.sim = std::make_unique<PcsSimProcess>(options);
    return site;
}

std::optional<PcsSimEvent> WaitForWholeFile(PcsSimProcess& sim, const std::string& pcs,
                                            std::size_t size) {
    return sim.WaitForEvent(
        [&](const PcsSimEvent& event) {
            // Event fields are compared as text, so the size is put in decimal form; a report with
            // another byte count does not match.
            return event.Get("pcs") == pcs && event.Get("event") == "firmware" &&
                   event.Get("bytes") == std::to_string(size);
        },
        std::chrono::seconds(20));
}

std::optional<std::set<std::string>> ContactedBefore(PcsSimProcess& sim,
                                                     const std::string& marker) {
    const auto markerSeen = [&](const PcsSimEvent& event) {
        return event.Get("event") == "connection" && event.Get("pcs") == marker;
    };
    if (!sim.WaitForEvent(markerSeen, std::chrono::seconds(10)))
        return std::nullopt;
    // Connections to A, B, A and then the marker give {A, B}; an empty set means that the marker
    // came first, unlike nullopt.
    std::set<std::string> contacted;
    for (const PcsSimEvent& event : sim.Events()) {
        if (markerSeen(event))
            break;
        if (event.Get("event") == "connection")
            contacted.insert(event.Get("pcs"));
    }
    return contacted;
}

bool WholeFileBeforeAnyOtherContact(PcsSimProcess& sim, const std::string& first,
                                    std::size_t size) {
    const std::vector<PcsSimEvent> events = sim.Events();
    const auto firstWhole = std::find_if(events.begin(), events.end(), [&](const auto& event) {
        return event.Get("pcs") == first && event.Get("event") == "firmware" &&
               event.Get("bytes") == std::to_string(size);
    });
    const auto otherContacted = std::find_if(events.begin(), events.end(), [&](const auto& event) {
        return event.Get("pcs") != first && event.Get("event") == "connection";
    });
    // Without a whole-file event firstWhole is end(), which is not less than otherContacted, so
    // the answer is false.
    return otherContacted != events.end() && firstWhole < otherContacted;
}
