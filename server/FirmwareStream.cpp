#include "server/FirmwareStream.h"

#include "server/UpdateServerPort.h"

#include <algorithm>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Short enough that a window waiting on a silent PCS still repaints smoothly.
constexpr int kWaitSliceMs = 10;
// Asking the socket what was acknowledged costs a system call, as much as sending a piece;
// a window shows progress no more often than this.
constexpr auto kProgressLookupInterval = std::chrono::milliseconds(1);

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

// Corked, the socket sends full segments of consecutive pieces instead of one each; taking
// the cork out sends what is left at once.
void SetCorked(int connection, bool corked) {
    const int value = corked ? 1 : 0;
    ::setsockopt(connection, IPPROTO_TCP, TCP_CORK, &value, sizeof value);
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
    SetCorked(m_connection, true);
    const FirmwareStreamResult sent = SendPieces();
    SetCorked(m_connection, false);
    if (sent.outcome != FirmwareStreamOutcome::Sent)
        return sent;
    return WaitUntilAcknowledged();
}

FirmwareStreamResult FirmwareStream::SendPieces() {
    while (m_handedOver < m_length) {
        if (!m_hooks.keepGoing())
            return Result(FirmwareStreamOutcome::Stopped);
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(m_length - m_handedOver, FIRMWARE_PIECE_SIZE));
        FirmwareStreamResult failure;
        if (!SendPiece(wanted, failure))
            return failure;
        if (const auto now = Clock::now(); now - m_lastLookup >= kProgressLookupInterval) {
            m_lastLookup = now;
            ReportProgress();
        }
    }
    return Result(FirmwareStreamOutcome::Sent);
}

// The kernel moves the piece from the file to the socket: no copy passes through here.
bool FirmwareStream::SendPiece(std::size_t count, FirmwareStreamResult& failure) {
    for (std::size_t sent = 0; sent < count;) {
        auto offset = static_cast<off_t>(m_handedOver);
        const ssize_t took = ::sendfile(m_connection, m_file, &offset, count - sent);
        if (took > 0) {
            sent += static_cast<std::size_t>(took);
            m_handedOver += static_cast<std::uint64_t>(took);
            continue;
        }
        // A file cut short while it was sent must not pass for a whole one.
        if (took == 0) {
            failure = Result(FirmwareStreamOutcome::FileEndedEarly);
            return false;
        }
        if (!IsTransient(errno)) {
            failure = SendFailure(errno);
            return false;
        }
        // The PCS is not reading: the window stays alive while the socket is full.
        if (errno != EINTR && !WaitOneSlice(POLLOUT)) {
            failure = Result(FirmwareStreamOutcome::Stopped);
            return false;
        }
    }
    return true;
}

// sendfile fails for the file and for the connection alike: reading the file again tells
// which of the two it was.
FirmwareStreamResult FirmwareStream::SendFailure(int error) {
    char probe = 0;
    if (ReadAt(m_file, &probe, 1, m_handedOver) < 0)
        return Result(FirmwareStreamOutcome::FileReadFailed, errno);
    // A file the kernel cannot send from, such as one of a special file system.
    if (error == EINVAL || error == ENOSYS)
        return Result(FirmwareStreamOutcome::FileReadFailed, error);
    return Result(FirmwareStreamOutcome::ConnectionDown, error);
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

FirmwareStreamResult FirmwareStream::Result(FirmwareStreamOutcome outcome, int systemError) {
    // Between lookups the count may lag behind what the PCS already has.
    ReportProgress();
    return {outcome, m_acknowledged, systemError};
}
