#include "server/FirmwareStream.h"

#include "server/UpdateServerPort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Short enough that a window waiting on a silent PCS still repaints smoothly.
constexpr int kWaitSliceMs = 10;

bool IsTransient(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Bytes handed to the socket that the peer's TCP has not acknowledged yet; -1 when the
// socket cannot tell.
std::int64_t Unacknowledged(int connection) {
    int waiting = 0;
    if (::ioctl(connection, SIOCOUTQ, &waiting) != 0)
        return -1;
    return waiting;
}

// The reason the connection has failed (a reset, a timeout), or 0 while it stands.
int ConnectionFailure(int connection) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(connection, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return errno;
    if (info.tcpi_state != TCP_CLOSE)
        return 0;
    int error = 0;
    length = sizeof error;
    ::getsockopt(connection, SOL_SOCKET, SO_ERROR, &error, &length);
    return error != 0 ? error : ECONNRESET;
}

ssize_t ReadAt(int file, char* buffer, std::size_t count, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(file, buffer, count, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

FirmwareStream::FirmwareStream(int file, std::uint64_t length, int connection,
                               FirmwareStreamHooks hooks)
    : m_file(file), m_length(length), m_connection(connection), m_hooks(std::move(hooks)) {}

FirmwareStreamResult FirmwareStream::Run() {
    if (m_connection == kNoFirmwareConnection)
        return Result(FirmwareStreamOutcome::NoConnection);
    const FirmwareStreamResult sent = SendPieces();
    if (sent.outcome != FirmwareStreamOutcome::Sent)
        return sent;
    return WaitUntilAcknowledged();
}

FirmwareStreamResult FirmwareStream::SendPieces() {
    std::array<char, FIRMWARE_PIECE_SIZE> piece{};
    while (m_handedOver < m_length) {
        if (!m_hooks.keepGoing())
            return Result(FirmwareStreamOutcome::Stopped);
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(m_length - m_handedOver, piece.size()));
        const ssize_t count = ReadAt(m_file, piece.data(), wanted, m_handedOver);
        if (count < 0)
            return Result(FirmwareStreamOutcome::FileReadFailed, errno);
        // A file cut short while it was sent must not pass for a whole one.
        if (count == 0)
            return Result(FirmwareStreamOutcome::FileEndedEarly);
        FirmwareStreamResult failure;
        if (!SendPiece(piece.data(), static_cast<std::size_t>(count), failure))
            return failure;
        m_handedOver += static_cast<std::uint64_t>(count);
        ReportProgress();
    }
    return Result(FirmwareStreamOutcome::Sent);
}

bool FirmwareStream::SendPiece(const char* data, std::size_t count, FirmwareStreamResult& failure) {
    for (std::size_t sent = 0; sent < count;) {
        const ssize_t took =
            ::send(m_connection, data + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (took > 0) {
            sent += static_cast<std::size_t>(took);
            continue;
        }
        if (took < 0 && !IsTransient(errno)) {
            failure = Result(FirmwareStreamOutcome::ConnectionDown, errno);
            return false;
        }
        // The PCS is not reading: the window stays alive while the socket is full.
        if (!WaitOneSlice(POLLOUT)) {
            failure = Result(FirmwareStreamOutcome::Stopped);
            return false;
        }
    }
    return true;
}

FirmwareStreamResult FirmwareStream::WaitUntilAcknowledged() {
    for (;;) {
        ReportProgress();
        // Only an acknowledgement moves the count: once it is zero, the PCS has every byte,
        // even if the connection fails right after.
        if (m_acknowledged == m_length)
            return Result(FirmwareStreamOutcome::Sent);
        if (const int failure = ConnectionFailure(m_connection); failure != 0)
            return Result(FirmwareStreamOutcome::ConnectionDown, failure);
        if (!WaitOneSlice(0))
            return Result(FirmwareStreamOutcome::Stopped);
    }
}

bool FirmwareStream::WaitOneSlice(short events) {
    pollfd watched{m_connection, events, 0};
    ::poll(&watched, 1, kWaitSliceMs);
    ReportProgress();
    return m_hooks.keepGoing();
}

void FirmwareStream::ReportProgress() {
    const std::int64_t waiting = Unacknowledged(m_connection);
    if (waiting < 0 || static_cast<std::uint64_t>(waiting) > m_handedOver)
        return;
    const std::uint64_t acknowledged = m_handedOver - static_cast<std::uint64_t>(waiting);
    if (acknowledged <= m_acknowledged)
        return;
    m_acknowledged = acknowledged;
    if (m_hooks.progress)
        m_hooks.progress(m_acknowledged);
}

FirmwareStreamResult FirmwareStream::Result(FirmwareStreamOutcome outcome, int systemError) const {
    return {outcome, m_acknowledged, systemError};
}
