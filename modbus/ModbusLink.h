// The one Modbus TCP link to a PCS, driven by the event loop: a connection made within a
// time limit, then one request at a time, each answered by one whole reply read by the
// length in its header. No step waits: each reports once through its callback, unless the
// link is closed first, and the callback may destroy the link.
#pragma once

#include "modbus/FrameDirection.h"
#include "platform/UniqueSocket.h"

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QSocketNotifier;

enum class ConnectOutcome { Connected, NoSocket, TimedOut, Refused };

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

class ModbusLink {
public:
    using Connected = std::function<void(ConnectOutcome)>;
    using Replied = std::function<void(ModbusReply)>;
    // Sees every request and reply of an exchange as it passes, for a service report.
    using FrameTap = std::function<void(FrameDirection, std::span<const std::uint8_t>)>;

    ModbusLink();
    ~ModbusLink();
    ModbusLink(const ModbusLink&) = delete;
    ModbusLink& operator=(const ModbusLink&) = delete;

    // Connects to port 502 of `pcs` (network order), replacing any earlier connection. With
    // `local`, the connection leaves from that address (network order), from port 502 when
    // that can be bound and from a port the system chooses otherwise. A refusal is reported
    // at once; any other failure waits out the limit, as for a PCS that does not answer.
    void Connect(std::uint32_t pcs, std::optional<std::uint32_t> local,
                 std::chrono::milliseconds limit, Connected done);
    // Discards whatever already waits on the link, sends the whole request and reads its
    // whole reply within the limit, however many segments it comes in.
    void Exchange(std::span<const std::uint8_t> request, std::chrono::milliseconds limit,
                  Replied done);
    // Sends every byte at once or reports false; for short messages on an idle link. Never
    // tapped: the access message carries the code.
    bool Send(std::span<const std::uint8_t> bytes);
    // Drops the connection and whatever step waits on it, without reporting.
    void Close();

    bool IsOpen() const { return m_socket.IsOpen(); }
    void SetFrameTap(FrameTap tap) { m_tap = std::move(tap); }

private:
    void StartConnecting(std::uint32_t pcs);
    void OnWritable();
    void OnReadable();
    void DiscardBetweenExchanges();
    void OnDeadline();
    void FinishConnect(ConnectOutcome outcome);
    void FinishReply(ReplyStatus status);
    void StopWatching();
    void Tap(FrameDirection direction, std::span<const std::uint8_t> bytes) const;

    UniqueSocket m_socket;
    std::unique_ptr<QSocketNotifier> m_writable;
    std::unique_ptr<QSocketNotifier> m_readable;
    QTimer m_deadline;
    Connected m_connected;
    Replied m_replied;
    // A failure that is not a refusal is reported when the limit passes.
    std::optional<ConnectOutcome> m_outcomeAtDeadline;
    // A request that could not be sent is reported from the event loop too.
    std::optional<ReplyStatus> m_replyAtDeadline;
    std::vector<std::uint8_t> m_reply;
    // The last read of a reply took less than it asked for: nothing more waited on the link.
    bool m_readEmptied = false;
    // Set while a whole reply's handler runs, if its read found the link empty.
    bool m_emptiedByReply = false;
    // Tells a reply's end whether its handler destroyed the link.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
    FrameTap m_tap;
};
