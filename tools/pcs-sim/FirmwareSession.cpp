/*
 * Drives one connection to a firmware server, from connecting through streaming to finished.
 * PollEvents and NextDeadline tell the caller what to wait for; OnReady and OnTick then do the
 * work without waiting themselves. Received bytes pass through the hash, the kept file, the
 * counters and policy_, which sets how much the next read may take, while status texts go out on
 * the same socket. policy_ is created when the connection is made, so it may be used only while
 * streaming. A streaming session ends through Close, a failed connect through GiveUpConnecting.
 */
#include "FirmwareSession.h"

#include "Ipv4Text.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(3);
constexpr auto IDLE_BEFORE_REPORT = std::chrono::milliseconds(100);
constexpr auto STATUS_SPACING = std::chrono::milliseconds(50);
constexpr std::size_t READ_BUFFER_SIZE = 64 * 1024;
constexpr std::uint64_t FLOOD_CHUNK = 64 * 1024;

// How the tool ended the connection, as the closed event tells it.
std::string EndedText(int error) {
    if (error == 0) {
        return "end_of_stream";
    }
    return error == ECONNRESET ? "reset" : ErrnoText(error);
}

// Connection 1 writes to the path itself and connection 2 to the path with ".2" added, so a later
// connection does not overwrite an earlier file.
std::string KeptFirmwarePath(const std::string& path, int number) {
    return number == 1 ? path : path + '.' + std::to_string(number);
}

} // namespace

FirmwareSession::FirmwareSession(int number, FileDescriptor socket, const Endpoint& server,
                                 SimContext& context, Clock::time_point now)
    : number_(number), socket_(std::move(socket)), server_(server), context_(context),
      connectDeadline_(now + CONNECT_TIMEOUT), buffer_(READ_BUFFER_SIZE) {}

// A connect in progress reports its end, good or bad, as writable.
short FirmwareSession::PollEvents(Clock::time_point now) const {
    if (state_ == State::Connecting) {
        return POLLOUT;
    }
    if (state_ != State::Streaming) {
        return 0;
    }
    // While the policy holds reading back, POLLIN is left out; otherwise waiting data would make
    // poll return at once, again and again, until the pause ends.
    const short reading = policy_->Allowance(now) > 0 ? POLLIN : 0;
    return static_cast<short>(reading | (Flooding() ? POLLOUT : 0));
}

void FirmwareSession::OnReady(short readyEvents, Clock::time_point now) {
    // Comes before receiving, because Receive may close the socket.
    if (state_ == State::Streaming && (readyEvents & POLLOUT) != 0 && Flooding()) {
        SendFlood();
    }
    // Any event counts here, errors included, since FinishConnecting asks the socket for the
    // outcome.
    if (state_ == State::Connecting) {
        FinishConnecting(now);
    } else if (state_ == State::Streaming && (readyEvents & POLLIN) != 0) {
        // POLLIN is looked at before POLLHUP, so data that arrived ahead of the hang-up is read
        // first. poll reports POLLERR and POLLHUP even when not asked for, so the branch after
        // this one can end a session whose reading is paused.
        Receive(now);
    } else if (state_ == State::Streaming && (readyEvents & (POLLERR | POLLHUP)) != 0) {
        ended_ = EndedText(ConnectError(socket_.Get()));
        Close();
    }
}

std::optional<Session::Clock::time_point>
FirmwareSession::NextDeadline(Clock::time_point now) const {
    if (state_ == State::Connecting) {
        return connectDeadline_;
    }
    if (state_ != State::Streaming) {
        return std::nullopt;
    }
    // Collects the earliest of the next status text, the idle report and the end of a reading
    // pause. Empty means that only socket events matter.
    std::optional<Clock::time_point> next;
    const auto consider = [&next](Clock::time_point moment) {
        next = next ? std::min(*next, moment) : moment;
    };
    if (nextStatus_ < context_.options.statusMessages.size()) {
        consider(nextStatusAt_);
    }
    if (unreported_) {
        consider(lastData_ + IDLE_BEFORE_REPORT);
    }
    // A resume time already past is left out, or the caller would be woken at once each time.
    if (policy_->ResumeAt() > now) {
        consider(policy_->ResumeAt());
    }
    return next;
}

void FirmwareSession::OnTick(Clock::time_point now) {
    if (state_ == State::Connecting && now >= connectDeadline_) {
        GiveUpConnecting("timed out");
    }
    // Also stops here after GiveUpConnecting, which has just finished the session.
    if (state_ != State::Streaming) {
        return;
    }
    SendDueStatus(now);
    // With no reporting interval set, progress is logged once the stream has been quiet for 100
    // ms, not after each read.
    if (unreported_ && now - lastData_ >= IDLE_BEFORE_REPORT) {
        ReportProgress();
    }
}

// A session still connecting is finished without a closed event, and its socket is left to the
// destructor.
void FirmwareSession::Shutdown() {
    if (state_ == State::Streaming) {
        Close();
    }
    state_ = State::Finished;
}

void FirmwareSession::Drop() {
    if (state_ == State::Streaming) {
        // Has to be set while the socket is open, so before Shutdown closes it.
        ResetOnClose(socket_.Get());
    }
    Shutdown();
}

void FirmwareSession::FinishConnecting(Clock::time_point now) {
    if (const int error = ConnectError(socket_.Get()); error != 0) {
        GiveUpConnecting(ErrnoText(error));
        return;
    }
    state_ = State::Streaming;
    context_.log.Print(Event("firmware_connected")
                           .AddText("server", FormatIpv4(server_.address))
                           .AddNumber("port", server_.port)
                           .AddNumber("receive_buffer", ReceiveBufferSize(socket_.Get())));
    policy_.emplace(context_.options.readLimits, now);
    if (context_.options.keepFirmware) {
        kept_.open(KeptFirmwarePath(*context_.options.keepFirmware, number_),
                   std::ios::binary | std::ios::trunc);
    }
    // Makes the first status text due at once, so the SendDueStatus call below sends it.
    nextStatusAt_ = now;
    // A drop limit of 0 is reached before any byte, so the connection closes before a status text
    // is sent.
    if (policy_->DropReached()) {
        Close();
        return;
    }
    SendDueStatus(now);
}

void FirmwareSession::GiveUpConnecting(const std::string& reason) {
    socket_.Close();
    state_ = State::Finished;
    context_.log.Print(Event("firmware_connect_failed")
                           .AddText("server", FormatIpv4(server_.address))
                           .AddNumber("port", server_.port)
                           .AddText("what", reason));
}

void FirmwareSession::Receive(Clock::time_point now) {
    const std::size_t allowance = std::min(policy_->Allowance(now), buffer_.size());
    if (allowance == 0) {
        return;
    }
    const ssize_t received = ::recv(socket_.Get(), buffer_.data(), allowance, 0);
    // Nothing was read and nothing is wrong; the next ready event tries again.
    if (received < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    // With a set firmware size, CountReceived decides when the firmware is whole, and an early end
    // of stream does not count.
    if (received == 0 && bytes_ > 0 && !context_.options.firmwareSize) {
        // The tool closed the connection after sending something: the firmware is whole.
        ReportWhole();
    }
    if (received <= 0) {
        // errno is still the one from recv, because ReportWhole runs only when recv returned 0.
        ended_ = EndedText(received == 0 ? 0 : errno);
        Close();
        return;
    }
    const auto data = std::span(buffer_).first(static_cast<std::size_t>(received));
    if (!context_.options.discardFirmware) {
        hash_.Update(data);
        kept_.write(reinterpret_cast<const char*>(data.data()),
                    static_cast<std::streamsize>(data.size()));
    }
    CountReceived(data.size());
    lastData_ = now;
    // Must come before the drop test, which compares the total that this call updates.
    policy_->Consumed(data.size(), now);
    if (policy_->DropReached()) {
        Close();
    }
}

void FirmwareSession::CountReceived(std::size_t size) {
    const std::uint64_t before = bytes_;
    bytes_ += size;
    const std::optional<std::uint64_t> whole = context_.options.firmwareSize;
    if (whole && bytes_ >= *whole) {
        ReportWhole();
    }
    // Reports when the total crosses a multiple of the interval. With 1000, going from 900 to 1100
    // changes the quotient from 0 to 1 and reports; 1100 to 1900 does not. One read that crosses
    // several multiples reports once.
    const std::optional<std::uint64_t> every = context_.options.reportEvery;
    if (!every) {
        unreported_ = true;
    } else if (bytes_ / *every != before / *every) {
        ReportProgress();
    }
}

void FirmwareSession::ReportWhole() {
    // CountReceived calls this for each read at or past the set size, so the flag keeps the
    // callback to one call a session.
    if (!wholeReported_) {
        wholeReported_ = true;
        context_.firmwareReceived(number_, bytes_);
    }
}

// Sends at most one text a call. The next is due 50 ms after this one was sent, not after it was
// due, so a late tick causes no burst.
void FirmwareSession::SendDueStatus(Clock::time_point now) {
    const auto& messages = context_.options.statusMessages;
    if (nextStatus_ >= messages.size() || now < nextStatusAt_) {
        return;
    }
    const std::size_t sent = SendNow(socket_.Get(), messages[nextStatus_]);
    context_.log.Print(Event("status_sent").AddNumber("bytes", static_cast<std::int64_t>(sent)));
    ++nextStatus_;
    nextStatusAt_ = now + STATUS_SPACING;
}

bool FirmwareSession::Flooding() const {
    return floodSent_ < context_.options.statusFlood;
}

void FirmwareSession::SendFlood() {
    const std::uint64_t left = context_.options.statusFlood - floodSent_;
    std::vector<std::uint8_t> text(
        static_cast<std::size_t>(std::min<std::uint64_t>(left, FLOOD_CHUNK)));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The digit follows from the position in the whole flood, so a partial send does not break
        // the sequence: after 65533 bytes the next chunk starts with '3'.
        text[i] = static_cast<std::uint8_t>('0' + (floodSent_ + i) % 10);
    }
    // Counts only what was sent; the rest is built again when the socket is next writable.
    floodSent_ += SendNow(socket_.Get(), text);
    if (!Flooding()) {
        context_.log.Print(
            Event("status_flood_sent").AddNumber("bytes", static_cast<std::int64_t>(floodSent_)));
    }
}

void FirmwareSession::ReportProgress() {
    unreported_ = false;
    context_.log.Print(CountEvent("firmware"));
}

void FirmwareSession::Close() {
    // Logs outstanding progress first, so that the last firmware event comes before the closed
    // event.
    if (unreported_) {
        ReportProgress();
    }
    socket_.Close();
    kept_.close();
    state_ = State::Finished;
    context_.log.Print(CountEvent("firmware_closed").AddText("ended", ended_));
}

JsonLine FirmwareSession::Event(std::string_view name) const {
    JsonLine event;
    event.AddText("event", name).AddNumber("connection", number_);
    return event;
}

JsonLine FirmwareSession::CountEvent(std::string_view name) const {
    JsonLine event = Event(name);
    event.AddNumber("bytes", static_cast<std::int64_t>(bytes_));
    // With discarding on, the hash was never fed, so no digest is given. Otherwise it covers the
    // bytes received so far, also in the middle of a stream.
    if (!context_.options.discardFirmware) {
        event.AddText("sha256", hash_.HexDigest());
    }
    return event;
}
