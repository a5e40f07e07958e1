#include "modbus/ModbusTransport.h"

#include "frames/ModbusConstants.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait with a window to keep painted looks up from the socket.
constexpr auto kWaitSlice = std::chrono::milliseconds(20);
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

int MillisecondsLeft(Clock::time_point deadline, bool sliced) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (sliced)
        left = std::min<std::chrono::milliseconds>(left, kWaitSlice);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Polls until one of `events` or the deadline; 0 on the deadline, -1 when poll fails.
int WaitFor(SOCKET socket, short events, Clock::time_point deadline,
            const WhileWaiting& whileWaiting) {
    pollfd watched{socket, events, 0};
    for (;;) {
        const int timeout = MillisecondsLeft(deadline, static_cast<bool>(whileWaiting));
        const int ready = ::poll(&watched, 1, timeout);
        if (ready > 0)
            return ready;
        if (ready < 0 && errno != EINTR)
            return -1;
        if (Clock::now() >= deadline)
            return 0;
        if (whileWaiting)
            whileWaiting();
    }
}

void WaitOut(Clock::time_point deadline, const WhileWaiting& whileWaiting) {
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(MillisecondsLeft(deadline, static_cast<bool>(whileWaiting))));
        if (whileWaiting)
            whileWaiting();
    }
}

bool IsEstablished(SOCKET socket) {
    int error = 0;
    socklen_t length = sizeof error;
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // A refusal that connect() already reported leaves no pending error behind: only a
    // known peer proves the connection.
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 &&
           ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
}

ConnectOutcome AwaitConnection(SOCKET socket, const sockaddr_in& pcs, Clock::time_point deadline,
                               const WhileWaiting& whileWaiting) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&pcs), sizeof pcs) == 0)
        return ConnectOutcome::Connected;
    if (errno == EINPROGRESS) {
        const int ready = WaitFor(socket, POLLIN | POLLOUT, deadline, whileWaiting);
        if (ready < 0)
            return ConnectOutcome::WaitFailed;
        if (ready > 0 && IsEstablished(socket))
            return ConnectOutcome::Connected;
    }
    WaitOut(deadline, whileWaiting);
    return ConnectOutcome::TimedOut;
}

void DiscardWaiting(SOCKET link) {
    std::array<std::uint8_t, 4096> scratch{};
    for (std::size_t discarded = 0; discarded < kMostBytesDiscarded;) {
        const ssize_t received = ::recv(link, scratch.data(), scratch.size(), MSG_DONTWAIT);
        if (received <= 0)
            return;
        discarded += static_cast<std::size_t>(received);
    }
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

// Reads as much as the largest reply takes, so that a reply that has arrived whole costs one
// call. Bytes past its end can only be a reply repeated or late, which the next request
// would discard anyway.
ReplyStatus ReceiveInto(SOCKET link, std::span<std::uint8_t> buffer, std::size_t& arrived,
                        Clock::time_point deadline, const WhileWaiting& whileWaiting) {
    for (;;) {
        const std::optional<std::size_t> size = ReplySize(buffer.first(arrived));
        if (!size)
            return ReplyStatus::Malformed;
        if (arrived >= *size) {
            arrived = *size;
            return ReplyStatus::Whole;
        }
        const int ready = WaitFor(link, POLLIN, deadline, whileWaiting);
        if (ready == 0)
            return ReplyStatus::TimedOut;
        if (ready < 0)
            return ReplyStatus::Closed;
        const ssize_t received =
            ::recv(link, buffer.data() + arrived, *size - arrived, MSG_DONTWAIT);
        if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR))
            return ReplyStatus::Closed;
        arrived += static_cast<std::size_t>(std::max<ssize_t>(received, 0));
    }
}

ModbusReply ReceiveWholeReply(SOCKET link, Clock::time_point deadline,
                              const WhileWaiting& whileWaiting) {
    std::array<std::uint8_t, kLargestReply> buffer{};
    std::size_t arrived = 0;
    ModbusReply reply;
    reply.status = ReceiveInto(link, buffer, arrived, deadline, whileWaiting);
    if (reply.status == ReplyStatus::Malformed)
        arrived = kHeaderSize;
    reply.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(arrived));
    return reply;
}

} // namespace

ConnectAttempt ConnectToPcs(std::uint32_t pcs, std::optional<std::uint32_t> local,
                            std::chrono::milliseconds limit, const WhileWaiting& whileWaiting) {
    const Clock::time_point deadline = Clock::now() + limit;
    ConnectAttempt attempt;
    attempt.socket.Reset(
        ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!attempt.socket.IsOpen())
        return attempt;
    if (local && !BindLocalSide(attempt.socket.Get(), *local)) {
        // Leaving from another address would name the wrong adapter to the PCS.
        WaitOut(deadline, whileWaiting);
        attempt.outcome = ConnectOutcome::TimedOut;
    } else {
        attempt.outcome = AwaitConnection(
            attempt.socket.Get(), ModbusEndpoint(pcs, MODBUS_TCP_PORT), deadline, whileWaiting);
    }
    if (attempt.outcome != ConnectOutcome::Connected)
        attempt.socket.Reset();
    return attempt;
}

ModbusReply Exchange(SOCKET link, std::span<const std::uint8_t> request,
                     std::chrono::milliseconds limit, const WhileWaiting& whileWaiting) {
    const Clock::time_point deadline = Clock::now() + limit;
    // A reply that came after its limit must not pass for the answer to this request.
    DiscardWaiting(link);
    if (!SendWhole(link, request))
        return {};
    return ReceiveWholeReply(link, deadline, whileWaiting);
}

bool SendWhole(SOCKET link, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(link, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}
