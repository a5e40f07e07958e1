// pcs-sim as the receiving end of firmware streams: it counts what arrives without hashing
// it, so that the sink is not what limits the stream, and reports at once each time another
// whole file has arrived on a connection.
#pragma once

#include "PcsSimProcess.h"
#include "UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class FirmwareSink {
public:
    // The code the sink takes in an access message.
    static constexpr const char* kAccessCode = "BENCH2024";

    // `readLimits` are pcs-sim's options that slow its reading, such as --read-rate.
    FirmwareSink(const std::string& address, std::uint64_t fileSize,
                 const std::vector<std::string>& readLimits = {});

    const std::string& Address() const { return m_address; }
    // Has the sink connect back to the update server at serverAddress, as an accepted access
    // message makes it do; returns the number by which the sink reports that connection.
    int ConnectBack(const std::string& serverAddress);
    // Waits until the sink has opened one more connection to the update server at
    // serverAddress; returns its number. Throws after `limit`.
    int WaitForConnectionTo(const std::string& serverAddress, std::chrono::milliseconds limit);
    // Waits until one more whole file has arrived on the connection; throws after `limit`.
    void WaitForNextFile(int connection, std::chrono::milliseconds limit);
    // Whether the file WaitForNextFile waits for has arrived whole, without waiting.
    bool NextFileArrived(int connection);

private:
    bool HasArrived(int connection, std::uint64_t total, std::chrono::milliseconds limit);

    std::string m_address;
    std::uint64_t m_fileSize;
    PcsSimProcess m_process;
    std::vector<UniqueFd> m_accessLinks;
    std::map<int, std::uint64_t> m_filesArrived;
    // The newest connection found to each update server; the sink numbers every connection
    // back, whichever handshake made it, in the order it opens them.
    std::map<std::string, int> m_newestConnections;
};
