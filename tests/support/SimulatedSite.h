// A site of PCS played by one simulator, each PCS on a loopback address of its own, for the
// window's and the command line's site tests alike.
#pragma once

#include "PcsSimProcess.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct SimulatedSite {
    std::vector<std::string> addresses;
    std::unique_ptr<PcsSimProcess> sim;
};

// `count` PCS on the addresses of slots `firstSlot` on; `perPcs` holds options for single PCS,
// as --for ADDRESS OPTION VALUE.
SimulatedSite StartSimulatedSite(int count, int firstSlot, const std::string& accessCode,
                                 const std::vector<std::string>& perPcs = {});

// The simulator's report that `pcs` has a whole file of `size` bytes, within 20 s.
std::optional<PcsSimEvent> WaitForWholeFile(PcsSimProcess& sim, const std::string& pcs,
                                            std::size_t size);
// Every PCS the simulator saw a connection to before its first connection to `marker`, which
// the caller has just made: an event that must come after every contact before it. Waits up
// to 10 s for the marker's; none: nullopt.
std::optional<std::set<std::string>> ContactedBefore(PcsSimProcess& sim, const std::string& marker);
// Whether `first` had a whole file of `size` bytes before the simulator saw a connection to any
// other PCS, one of which it then saw.
bool WholeFileBeforeAnyOtherContact(PcsSimProcess& sim, const std::string& first, std::size_t size);
