#include "server/FirmwareStream.h"

#include "server/UpdateServerPort.h"

#include <algorithm>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The piece borders are not visible in a TCP stream: one call may move several pieces.
constexpr std::size_t kPiecesPerCall = 64;
// What one call of SendSome hands over at most, so that other streams and the event loop get
// their turn between calls.
constexpr std::uint64_t kMostBytesPerTurn = 4 * kPiecesPerCall * FIRMWARE_PIECE_SIZE;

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

// A peer that closed in order, after every byte, ends the settle with the firmware whole.
bool IsClosedInOrder(int connection) {
    tcp_info info{};
    socklen_t length = sizeof info;
    return ::getsockopt(connection, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
           info.tcpi_state == TCP_CLOSE_WAIT;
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

// The close that follows sends a reset and drops what the socket still holds: the peer then
// sees a broken stream, never an end of stream after a part of the file.
void ResetOnClose(int connection) {
    const linger reset{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

FirmwareStream::FirmwareStream(int file, std::uint64_t length, int connection)
    : m_file(file), m_length(length), m_connection(connection) {
    SetCorked(m_connection, true);
}

FirmwareStream::~FirmwareStream() {
    if (m_state != StreamState::Ended)
        SetCorked(m_connection, false);
}

StreamState FirmwareStream::SendSome() {
    if (m_state != StreamState::Sending)
        return m_state;
    if (!SendPieces())
        return m_state;
    // Acknowledgements are looked up apart: between two turns they cost a call each.
    if (m_handedOver == m_length) {
        SetCorked(m_connection, false);
        m_state = StreamState::Draining;
        return LookUp();
    }
    return m_state;
}

// The kernel moves the pieces from the file to the socket: no copy passes through here.
bool FirmwareStream::SendPieces() {
    const std::uint64_t turnEnd = std::min(m_length, m_handedOver + kMostBytesPerTurn);
    while (m_handedOver < turnEnd) {
        auto offset = static_cast<off_t>(m_handedOver);
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(turnEnd - m_handedOver, kPiecesPerCall * FIRMWARE_PIECE_SIZE));
        const ssize_t took = ::sendfile(m_connection, m_file, &offset, wanted);
        if (took > 0) {
            m_handedOver += static_cast<std::uint64_t>(took);
            continue;
        }
        // A file cut short while it was sent must not pass for a whole one.
        if (took == 0) {
            Finish(FirmwareStreamOutcome::FileEndedEarly);
            return false;
        }
        if (errno == EINTR)
            continue;
        if (!IsTransient(errno)) {
            SendFailure(errno);
            return false;
        }
        // The socket is full: the PCS reads at its own pace.
        return true;
    }
    return true;
}

// sendfile fails for the file and for the connection alike: reading the file again tells
// which of the two it was.
void FirmwareStream::SendFailure(int error) {
    char probe = 0;
    if (ReadAt(m_file, &probe, 1, m_handedOver) < 0) {
        Finish(FirmwareStreamOutcome::FileReadFailed, errno);
        return;
    }
    // A file the kernel cannot send from, such as one of a special file system.
    if (error == EINVAL || error == ENOSYS) {
        Finish(FirmwareStreamOutcome::FileReadFailed, error);
        return;
    }
    Finish(FirmwareStreamOutcome::ConnectionDown, error);
}

StreamState FirmwareStream::LookUp() {
    if (m_state == StreamState::Ended)
        return m_state;
    UpdateAcknowledged();
    if (m_state == StreamState::Settling)
        LookUpSettling();
    if (m_state != StreamState::Draining)
        return m_state;
    // Only an acknowledgement moves the count: once it is complete, the PCS's TCP has every
    // byte, though the PCS itself may not have read them yet.
    if (m_acknowledged == m_length)
        m_state = StreamState::Settling;
    else if (const int failure = ConnectionFailure(m_connection); failure != 0)
        Finish(FirmwareStreamOutcome::ConnectionDown, failure);
    return m_state;
}

// A reset now throws away what the PCS had not read yet: the file did not reach it whole.
void FirmwareStream::LookUpSettling() {
    if (const int failure = ConnectionFailure(m_connection); failure != 0)
        Finish(FirmwareStreamOutcome::ResetAfterLastByte, failure);
    else if (IsClosedInOrder(m_connection))
        Finish(FirmwareStreamOutcome::Sent);
}

void FirmwareStream::Settled() {
    if (m_state == StreamState::Settling)
        Finish(FirmwareStreamOutcome::Sent);
}

void FirmwareStream::End(FirmwareStreamOutcome outcome) {
    if (m_state != StreamState::Ended)
        Finish(outcome);
}

void FirmwareStream::UpdateAcknowledged() {
    const std::int64_t waiting = Unacknowledged(m_connection);
    if (waiting < 0 || static_cast<std::uint64_t>(waiting) > m_handedOver)
        return;
    m_acknowledged = std::max(m_acknowledged, m_handedOver - static_cast<std::uint64_t>(waiting));
}

void FirmwareStream::Finish(FirmwareStreamOutcome outcome, int systemError) {
    // Between lookups the count may lag behind what the PCS already has.
    UpdateAcknowledged();
    SetCorked(m_connection, false);
    if (outcome != FirmwareStreamOutcome::Sent)
        ResetOnClose(m_connection);
    m_state = StreamState::Ended;
    m_result = {outcome, m_acknowledged, systemError};
}
