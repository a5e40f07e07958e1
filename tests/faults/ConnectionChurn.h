// Many short connections to the update server, one after another, from the PCS address and
// from strangers, as a test thread makes them while the window runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ChurnPlan {
    std::string server;
    std::uint16_t port = 0;
    std::string pcsAddress; // every other connection comes from it; none when empty
    std::vector<std::string> strangerAddresses;
    std::size_t connections = 0;
    std::chrono::milliseconds waitEach{0}; // for a connect, and for a stranger's refusal
    std::chrono::milliseconds total{0};    // no connection starts after this long
    // When given, no connection after the first starts once it has turned false.
    const std::atomic<bool>* going = nullptr;
};

struct ChurnTally {
    std::size_t fromPcs = 0;
    std::size_t fromStrangers = 0;
    std::size_t notConnected = 0;
    std::size_t strangersClosedByServer = 0;
    std::size_t bytesToStrangers = 0;
};

// The PCS-address connections close at once; a stranger reads until the server closes it.
ChurnTally RunConnectionChurn(const ChurnPlan& plan);
