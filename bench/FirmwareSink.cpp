/*
 * Drives a pcs-sim process as the receiver of firmware and follows it through the events it
 * reports. A connection is first made known by ConnectBack or WaitForConnectionTo, whose number
 * the file waits then take. Two maps hold the progress: the newest connection number for each
 * server, and the files already waited for on each connection. From these the code works out which
 * event must come next, so that an earlier event is not taken for a new one.
 */
#include "FirmwareSink.h"

#include "frames/ModbusConstants.h"
#include "frames/ModbusFrames.h"

#include "LoopbackSockets.h"

#include <stdexcept>

namespace {

constexpr std::size_t kIdentityReplySize = 25;
constexpr auto kReplyWait = std::chrono::seconds(3);

// The lifetime ends a sink whose benchmark died without stopping it.
std::vector<std::string> SinkArguments(const std::string& address, std::uint64_t fileSize,
                                       const std::vector<std::string>& readLimits) {
    std::vector<std::string> arguments = {"--address", address, "--access-code",
                                          FirmwareSink::kAccessCode};
    // Reports are asked for once per file size, so their byte totals fall on the whole-file
    // multiples that HasArrived looks for.
    arguments.insert(arguments.end(), {"--discard", "--report-every", std::to_string(fileSize)});
    arguments.insert(arguments.end(), {"--lifetime", "900"});
    arguments.insert(arguments.end(), readLimits.begin(), readLimits.end());
    return arguments;
}

} // namespace

FirmwareSink::FirmwareSink(const std::string& address, std::uint64_t fileSize,
                           const std::vector<std::string>& readLimits)
    : m_address(address), m_fileSize(fileSize),
      m_process(SinkArguments(address, fileSize, readLimits)) {}

int FirmwareSink::ConnectBack(const std::string& serverAddress) {
    // What the tool's handshake sends: an identity read, then the code and the address.
    UniqueFd link = ConnectTo(m_address, MODBUS_TCP_PORT);
    const ModbusRequest identityRead = BuildIdentityRequest();
    SendAll(link.Get(), identityRead);
    // The reply's content is not looked at; receiving it in full keeps the access message from
    // going out before the identity read is answered.
    ReceiveExactly(link.Get(), kIdentityReplySize, kReplyWait);
    const std::string message = kAccessCode + serverAddress;
    SendAll(link.Get(),
            std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
    // Kept open until the sink ends: closing it is no part of the handshake.
    m_accessLinks.push_back(std::move(link));
    return WaitForConnectionTo(serverAddress, kReplyWait);
}

int FirmwareSink::WaitForConnectionTo(const std::string& serverAddress,
                                      std::chrono::milliseconds limit) {
    // A server not seen before starts at 0, so its first connection must have a number above 0 to
    // match. Being a reference, the assignment below updates the map itself.
    int& newest = m_newestConnections[serverAddress];
    const auto connected = m_process.WaitForEvent(
        [&](const PcsSimEvent& event) {
            // Events for other servers are passed over, and so is a connection already returned:
            // once 3 is the newest, only 4 or higher matches.
            return event.Get("event") == "firmware_connected" &&
                   event.Get("server") == serverAddress &&
                   std::stoi(event.Get("connection")) > newest;
        },
        limit);
    if (!connected)
        throw std::runtime_error("the sink did not connect again to " + serverAddress);
    newest = std::stoi(connected->Get("connection"));
    return newest;
}

void FirmwareSink::WaitForNextFile(int connection, std::chrono::milliseconds limit) {
    // Totals run on over the life of a connection: with files of 1000 bytes, the third wait on it
    // looks for 3000. The count goes up before the wait, so it stays raised when the wait throws.
    const std::uint64_t total = ++m_filesArrived[connection] * m_fileSize;
    if (!HasArrived(connection, total, limit))
        throw std::runtime_error("the sink did not report " + std::to_string(total) +
                                 " bytes on connection " + std::to_string(connection));
}

bool FirmwareSink::NextFileArrived(int connection) {
    // Looks one file ahead without raising the count, so it can be asked repeatedly;
    // WaitForNextFile must still be called to move on to the following file.
    const std::uint64_t total = (m_filesArrived[connection] + 1) * m_fileSize;
    return HasArrived(connection, total, std::chrono::milliseconds(0));
}

bool FirmwareSink::HasArrived(int connection, std::uint64_t total,
                              std::chrono::milliseconds limit) {
    return m_process
        .WaitForEvent(
            [&](const PcsSimEvent& event) {
                return event.Get("event") == "firmware" &&
                       event.Get("connection") == std::to_string(connection) &&
                       event.Get("bytes") == std::to_string(total);
            },
            limit)
        .has_value();
}
