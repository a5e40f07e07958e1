#include "modbus/ModbusLink.h"

#include "frames/ModbusConstants.h"
#include "platform/CallLast.h"

#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace {

constexpr std::size_t kHeaderSize = 7;
constexpr std::size_t kLengthOffset = 4;
// The length field counts the unit id and the PDU, which is at most 253 bytes.
constexpr std::size_t kLargestLengthField = 254;
constexpr std::size_t kLargestReply = kHeaderSize + kLargestLengthField - 1;
// Enough to empty a link that a late or repeated reply put out of step.
constexpr std::size_t kMostBytesDiscarded = 64 * 1024;

sockaddr_in ModbusEndpoint(std::uint32_t networkOrder, std::uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    endpoint.sin_addr.s_addr = networkOrder;
    return endpoint;
}

bool Bind(SOCKET socket, const sockaddr_in& local) {
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

// Binding a port below 1024 needs privileges, and the previous probe's port may still be
// held; the probe must leave from this address all the same.
bool BindLocalSide(SOCKET socket, std::uint32_t local) {
    return Bind(socket, ModbusEndpoint(local, MODBUS_TCP_PORT)) ||
           Bind(socket, ModbusEndpoint(local, 0));
}

// 0 once connected, else the reason the attempt failed. A refusal that connect() already
// reported leaves no pending error behind: only a known peer proves the connection.
int ConnectionError(SOCKET socket) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    if (error != 0)
        return error;
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 ? 0
                                                                                       : ENOTCONN;
}

// False once the link has closed or failed.
bool DiscardWaiting(SOCKET link) {
    std::array<std::uint8_t, 4096> scratch{};
    for (std::size_t discarded = 0; discarded < kMostBytesDiscarded;) {
        const ssize_t received = ::recv(link, scratch.data(), scratch.size(), MSG_DONTWAIT);
        if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR))
            return false;
        if (received < 0)
            return true;
        discarded += static_cast<std::size_t>(received);
    }
    return true;
}

// How many bytes the reply takes in all, judged by what has arrived of it: the most a reply
// can take until its header is in; nothing for a header whose length no reply has.
std::optional<std::size_t> ReplySize(std::span<const std::uint8_t> arrived) {
    if (arrived.size() < kHeaderSize)
        return kLargestReply;
    const std::size_t length = arrived[kLengthOffset] * 256u + arrived[kLengthOffset + 1];
    if (length < 2 || length > kLargestLengthField)
        return std::nullopt;
    // The unit id is already in the header.
    return kHeaderSize + length - 1;
}

} // namespace

ModbusLink::ModbusLink() {
    m_deadline.setSingleShot(true);
    // A coarse timer may end a limit up to 5% early: a PCS gets every millisecond it is owed.
    m_deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] { OnDeadline(); });
}

ModbusLink::~ModbusLink() = default;

void ModbusLink::Connect(std::uint32_t pcs, std::optional<std::uint32_t> local,
                         std::chrono::milliseconds limit, Connected done) {
    Close();
    m_connected = std::move(done);
    m_deadline.start(limit);
    m_socket.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!m_socket.IsOpen()) {
        // Reported from the event loop, as every other outcome is.
        m_outcomeAtDeadline = ConnectOutcome::NoSocket;
        m_deadline.start(0);
    } else if (local && !BindLocalSide(m_socket.Get(), *local)) {
        // Leaving from another address would name the wrong adapter to the PCS.
        m_outcomeAtDeadline = ConnectOutcome::TimedOut;
    } else {
        StartConnecting(pcs);
    }
}

void ModbusLink::StartConnecting(std::uint32_t pcs) {
    const sockaddr_in endpoint = ModbusEndpoint(pcs, MODBUS_TCP_PORT);
    const int result =
        ::connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint);
    if (result == 0 || errno == EINPROGRESS) {
        m_writable = std::make_unique<QSocketNotifier>(m_socket.Get(), QSocketNotifier::Write);
        QObject::connect(m_writable.get(), &QSocketNotifier::activated, m_writable.get(),
                         [this] { OnWritable(); });
        return;
    }
    m_outcomeAtDeadline = ConnectOutcome::TimedOut;
    if (errno == ECONNREFUSED) {
        m_outcomeAtDeadline = ConnectOutcome::Refused;
        m_deadline.start(0);
    }
}

void ModbusLink::OnWritable() {
    m_writable.reset();
    const int error = ConnectionError(m_socket.Get());
    if (error == 0) {
        FinishConnect(ConnectOutcome::Connected);
        return;
    }
    m_outcomeAtDeadline = ConnectOutcome::TimedOut;
    if (error == ECONNREFUSED)
        FinishConnect(ConnectOutcome::Refused);
}

void ModbusLink::OnDeadline() {
    if (m_connected) {
        FinishConnect(m_outcomeAtDeadline.value_or(ConnectOutcome::TimedOut));
        return;
    }
    FinishReply(m_replyAtDeadline.value_or(ReplyStatus::TimedOut));
}

void ModbusLink::FinishConnect(ConnectOutcome outcome) {
    StopWatching();
    if (outcome != ConnectOutcome::Connected) {
        m_socket.Reset();
    } else {
        // One notifier for the connection's life, and on all along: making one for each
        // exchange, or turning it on and off for each, cost more than the exchange on loopback.
        m_readable = std::make_unique<QSocketNotifier>(m_socket.Get(), QSocketNotifier::Read);
        QObject::connect(m_readable.get(), &QSocketNotifier::activated, m_readable.get(),
                         [this] { OnReadable(); });
    }
    CallLast(m_connected, outcome);
}

void ModbusLink::Exchange(std::span<const std::uint8_t> request, std::chrono::milliseconds limit,
                          Replied done) {
    StopWatching();
    m_replied = std::move(done);
    m_reply.clear();
    m_deadline.start(limit);
    // A reply that came after its limit must not pass for the answer to this request. Sent
    // from the handler of a reply whose read found the link empty, a read now finds it so too.
    if (!std::exchange(m_emptiedByReply, false))
        DiscardWaiting(m_socket.Get());
    Tap(FrameDirection::Sent, request);
    if (!m_readable || !Send(request)) {
        m_replyAtDeadline = ReplyStatus::Closed;
        m_deadline.start(0);
        return;
    }
    m_readable->setEnabled(true);
}

// Reads as much as the largest reply takes, so that a reply that has arrived whole costs one
// call. Bytes past its end can only be a reply repeated or late, which the next request
// would discard anyway.
void ModbusLink::OnReadable() {
    if (!m_replied || m_replyAtDeadline) {
        DiscardBetweenExchanges();
        return;
    }
    const std::size_t arrived = m_reply.size();
    const std::optional<std::size_t> size = ReplySize(m_reply);
    m_reply.resize(*size);
    const ssize_t received =
        ::recv(m_socket.Get(), m_reply.data() + arrived, *size - arrived, MSG_DONTWAIT);
    m_reply.resize(arrived + static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
    m_readEmptied = received >= 0 && static_cast<std::size_t>(received) < *size - arrived;
    if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR)) {
        FinishReply(ReplyStatus::Closed);
        return;
    }
    const std::optional<std::size_t> whole = ReplySize(m_reply);
    if (!whole) {
        m_reply.resize(kHeaderSize);
        FinishReply(ReplyStatus::Malformed);
    } else if (m_reply.size() >= *whole) {
        m_reply.resize(*whole);
        FinishReply(ReplyStatus::Whole);
    }
}

// Only a late or repeated reply comes while no request waits: it goes now rather than at the
// next request. A closed link stays quiet until the next request finds it closed.
void ModbusLink::DiscardBetweenExchanges() {
    if (!DiscardWaiting(m_socket.Get()))
        m_readable->setEnabled(false);
}

void ModbusLink::FinishReply(ReplyStatus status) {
    StopWatching();
    m_replyAtDeadline.reset();
    if (!m_reply.empty())
        Tap(FrameDirection::Received, m_reply);
    // Holds only for a request sent from within the handler; the handler may end the link.
    m_emptiedByReply = status == ReplyStatus::Whole && m_readEmptied;
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    CallLast(m_replied, ModbusReply{status, std::move(m_reply)});
    if (!lifetime.expired())
        m_emptiedByReply = false;
}

bool ModbusLink::Send(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

void ModbusLink::Close() {
    StopWatching();
    m_connected = nullptr;
    m_replied = nullptr;
    m_outcomeAtDeadline.reset();
    m_replyAtDeadline.reset();
    // The notifier goes before the descriptor it watches.
    m_readable.reset();
    m_socket.Reset();
}

void ModbusLink::StopWatching() {
    m_deadline.stop();
    m_writable.reset();
}

void ModbusLink::Tap(FrameDirection direction, std::span<const std::uint8_t> bytes) const {
    if (m_tap)
        m_tap(direction, bytes);
}
