// The one Modbus TCP transport to the PCS: a connection made within a time limit, then one
// request at a time, each answered by one whole reply read by the length in its header.
#pragma once

#include "platform/UniqueSocket.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

enum class ConnectOutcome { Connected, NoSocket, WaitFailed, TimedOut };

enum class ReplyStatus {
    Whole,     // the header and as many bytes as its length field gives
    TimedOut,  // the limit passed first; the link is out of step from here on
    Closed,    // the PCS closed the link or it failed
    Malformed, // a header whose length no Modbus reply has
};

struct ModbusReply {
    ReplyStatus status = ReplyStatus::Closed;
    std::vector<std::uint8_t> bytes; // what arrived of the reply, whole or not
};

// Runs between short slices of a wait, so a window can keep itself painted.
using WhileWaiting = std::function<void()>;

struct ConnectAttempt {
    ConnectOutcome outcome = ConnectOutcome::NoSocket;
    UniqueSocket socket; // open only when connected
};

// Connects to port 502 of `pcs` (network order). With `local`, the connection leaves from
// that address (network order), from port 502 when that can be bound and from a port the
// system chooses otherwise. An attempt that fails, at once or later, never counts as
// connected: the wait then lasts until the limit, as for a PCS that does not answer.
ConnectAttempt ConnectToPcs(std::uint32_t pcs, std::optional<std::uint32_t> local,
                            std::chrono::milliseconds limit, const WhileWaiting& whileWaiting = {});

// Discards whatever already waits on the link, sends the whole request and reads its whole
// reply within the limit, however many segments it comes in.
ModbusReply Exchange(SOCKET link, std::span<const std::uint8_t> request,
                     std::chrono::milliseconds limit, const WhileWaiting& whileWaiting = {});

// Sends every byte or reports false.
bool SendWhole(SOCKET link, std::span<const std::uint8_t> bytes);
