/*
 * Serves one connection: bytes read from the socket pass through the framer, and each piece is
 * handled as a request or an access message. Requests are answered by the shared responder, unless
 * the active fault closes, stays silent or sends garbage instead. Late and split faults put bytes
 * in a queue that OnTick sends once they are due. The request counter lives in the shared context,
 * so the fault window is not counted per connection.
 */
#include "ModbusSession.h"

#include "AccessCheck.h"
#include "HexText.h"
#include "Ipv4Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr std::size_t READ_SIZE = 1024;
constexpr std::size_t MBAP_HEADER_SIZE = 7;

} // namespace

ModbusSession::ModbusSession(FileDescriptor socket, const Endpoint& peer, SimContext& context)
    : socket_(std::move(socket)), peer_(peer), peerText_(FormatIpv4(peer.address)),
      context_(context) {}

short ModbusSession::PollEvents(Clock::time_point) const {
    return POLLIN;
}

void ModbusSession::OnReady(short, Clock::time_point) {
    std::array<std::uint8_t, READ_SIZE> buffer{};
    const ssize_t received = ::recv(socket_.Get(), buffer.data(), buffer.size(), 0);
    // Nothing to read yet, or an interrupted call, is no end of the connection. Other errors, and
    // the 0 that means the peer has closed, end it below.
    if (received < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (received <= 0) {
        Close();
        return;
    }
    const auto pieces = framer_.Feed(std::span(buffer).first(static_cast<std::size_t>(received)));
    for (const InboundPiece& piece : pieces) {
        // Handling an earlier piece of the same read may have closed the socket; the remaining
        // pieces are then dropped.
        if (!socket_.IsOpen()) {
            return;
        }
        if (piece.kind == InboundPiece::Kind::ModbusRequest) {
            HandleRequest(piece.bytes);
        } else {
            HandleAccessMessage(piece.bytes);
        }
    }
}

void ModbusSession::Shutdown() {
    // An already closed session is left alone, so "closed" is not logged a second time.
    if (socket_.IsOpen()) {
        Close();
    }
}

void ModbusSession::Drop() {
    if (socket_.IsOpen()) {
        // This needs the descriptor while it is still open, so it must come before Close.
        ResetOnClose(socket_.Get());
        Close();
    }
}

void ModbusSession::HandleRequest(const std::vector<std::uint8_t>& bytes) {
    context_.log.Print(JsonLine()
                           .AddText("event", "request")
                           .AddText("peer", peerText_)
                           .AddText("hex", ToHex(bytes)));
    // The fault is taken before the counter goes up, so the count covers only earlier requests:
    // with faultFrom 2, the third request is the first to be hit.
    const FaultMode fault = ActiveFault();
    ++context_.requestsSeen;
    switch (fault) {
    case FaultMode::CloseOnRequest:
        Close();
        return;
    case FaultMode::Silent:
        return;
    case FaultMode::Garbage:
        Reply(GarbageReply());
        return;
    default:
        break;
    }
    ModbusRequest request{};
    // Relies on the framer passing exactly 12 bytes; fewer would be read past their end.
    std::copy_n(bytes.begin(), request.size(), request.begin());
    const ModbusAnswer answer =
        context_.responder.Answer(request, context_.identities.ForSource(peer_.address));
    const auto now = Clock::now();
    const auto delay = context_.options.faultDelay;
    if (fault == FaultMode::Late) {
        ReplyLater(answer.reply, now + delay);
    } else if (fault == FaultMode::Split && answer.reply.size() > MBAP_HEADER_SIZE) {
        // A one-register read has an 11-byte reply: 7 header bytes go now and 4 after the delay.
        const auto header = answer.reply.begin() + MBAP_HEADER_SIZE;
        Reply(std::span(answer.reply.begin(), header));
        ReplyLater({header, answer.reply.end()}, now + delay);
    } else {
        Reply(answer.reply);
    }
    // The value is stored by now even if the reply is held back, so with a late fault this event
    // is logged before the reply.
    if (answer.stored) {
        context_.log.Print(JsonLine()
                               .AddText("event", "register_written")
                               .AddNumber("register", answer.stored->address)
                               .AddNumber("value", answer.stored->value));
    }
}

FaultMode ModbusSession::ActiveFault() const {
    const SimOptions& options = context_.options;
    // The first test guards the unsigned subtraction, which would wrap if too few requests had
    // been seen. With faultFrom 2 and faultTimes 3, counts 2, 3 and 4 are hit.
    const bool met = context_.requestsSeen >= options.faultFrom &&
                     context_.requestsSeen - options.faultFrom < options.faultTimes;
    return met ? options.fault : FaultMode::None;
}

void ModbusSession::ReplyLater(std::vector<std::uint8_t> bytes, Clock::time_point due) {
    // Appending keeps the queue in due order because the same delay is added each time;
    // NextDeadline and OnTick look only at the front.
    held_.push_back({due, std::move(bytes)});
}

std::optional<Session::Clock::time_point> ModbusSession::NextDeadline(Clock::time_point) const {
    if (held_.empty()) {
        return std::nullopt;
    }
    return held_.front().due;
}

void ModbusSession::OnTick(Clock::time_point now) {
    while (!held_.empty() && held_.front().due <= now && socket_.IsOpen()) {
        const std::vector<std::uint8_t> bytes = std::move(held_.front().bytes);
        held_.erase(held_.begin());
        Reply(bytes);
    }
}

std::vector<std::uint8_t> ModbusSession::GarbageReply() {
    // Given bytes win over random ones, even when they are an empty list.
    if (context_.options.garbageBytes) {
        return *context_.options.garbageBytes;
    }
    std::vector<std::uint8_t> garbage(context_.options.garbageSize);
    std::uniform_int_distribution<int> byteValue(0, 255);
    std::generate(garbage.begin(), garbage.end(),
                  [&] { return static_cast<std::uint8_t>(byteValue(context_.random)); });
    return garbage;
}

void ModbusSession::HandleAccessMessage(const std::vector<std::uint8_t>& bytes) {
    // Access messages do not raise the request counter, and closing is the only fault acted on
    // here.
    if (ActiveFault() == FaultMode::CloseOnRequest) {
        Close();
        return;
    }
    const AccessVerdict verdict = JudgeAccessMessage(bytes, context_.options.accessCode);
    JsonLine event;
    event.AddText("event", "access")
        .AddText("peer", peerText_)
        .AddText("address", verdict.addressText)
        .AddFlag("accepted", verdict.Accepted())
        .AddFlag("code_matched", verdict.codeMatches);
    // The address is read only after Accepted() holds; the order of the tests matters.
    const bool mayConnect =
        verdict.Accepted() && (IsLoopback(*verdict.address) || context_.options.allowNonLoopback);
    if (verdict.Accepted() && !mayConnect) {
        event.AddText("refused", "not loopback");
    }
    context_.log.Print(event);
    if (mayConnect && context_.options.connectBack) {
        context_.connectBack(*verdict.address);
    }
}

void ModbusSession::Reply(std::span<const std::uint8_t> bytes) {
    // The log shows the bytes the socket took, which can be fewer than were given.
    const std::size_t sent = SendNow(socket_.Get(), bytes);
    context_.log.Print(JsonLine()
                           .AddText("event", "reply")
                           .AddText("peer", peerText_)
                           .AddText("hex", ToHex(bytes.first(sent))));
}

void ModbusSession::Close() {
    socket_.Close();
    context_.log.Print(JsonLine().AddText("event", "closed").AddText("peer", peerText_));
}
