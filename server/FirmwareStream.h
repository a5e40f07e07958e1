// Streams an open firmware file over one connected, non-blocking TCP socket. What counts is
// what the peer's TCP has acknowledged, not what the local socket has taken. Nothing here
// waits: the owner calls SendSome whenever the socket can take more, and LookUp to learn what
// has been acknowledged, while sending, while the last bytes are on their way and while the
// PCS settles after them. Plain descriptors only: any front end can drive it.
#pragma once

#include <cstdint>

enum class FirmwareStreamOutcome {
    Sent,               // every byte acknowledged, and the peer closed in order or kept the
                        // connection for the settle time
    NoConnection,       // nothing to send to
    ConnectionDown,     // the connection failed before every byte was acknowledged
    Stalled,            // the peer acknowledged nothing for too long; the connection is dropped
    FileEndedEarly,     // the file gave fewer bytes than its length
    FileReadFailed,     // reading the file failed; systemError tells why
    FileChanged,        // the file changed (size, times or file) while it was sent
    Stopped,            // the owner stopped it
    ResetAfterLastByte, // every byte acknowledged, then the peer reset the connection: it did
                        // not keep what it had not read yet
};

struct FirmwareStreamResult {
    FirmwareStreamOutcome outcome = FirmwareStreamOutcome::Stopped;
    std::uint64_t bytesAcknowledged = 0;
    int systemError = 0; // errno of a failed read or of the failed connection, else 0
};

enum class StreamState {
    Sending,  // the socket is full: call SendSome once it can take more
    Draining, // every byte is handed over: call LookUp until the peer has them all
    Settling, // the peer has every byte: call LookUp until it closes, Settled once it kept
              // the connection for the settle time
    Ended,    // Result() tells how
};

// Makes the next close of the connection a reset: a PCS must never take a cut stream's end
// for the end of its file.
void ResetOnClose(int connection);

class FirmwareStream {
public:
    // file is sent from offset 0 with sendfile, its position left alone; connection is a
    // connected, non-blocking stream socket. Neither is closed here, but any end other than
    // Sent makes the connection's close a reset: a peer must never take a cut stream for a
    // whole one.
    FirmwareStream(int file, std::uint64_t length, int connection);
    ~FirmwareStream();
    FirmwareStream(const FirmwareStream&) = delete;
    FirmwareStream& operator=(const FirmwareStream&) = delete;

    // Hands the socket as much as it takes now, at most a bounded amount per call so that
    // other work gets its turn.
    StreamState SendSome();
    // Asks the socket what the peer has acknowledged; settles once the peer has every byte,
    // and ends when the connection fails or, settling, when the peer closes it.
    StreamState LookUp();
    // Ends a settling stream as sent: the peer kept the connection for the settle time.
    void Settled();
    // Ends the stream with this outcome unless it has ended already.
    void End(FirmwareStreamOutcome outcome);

    StreamState State() const { return m_state; }
    std::uint64_t Acknowledged() const { return m_acknowledged; }
    FirmwareStreamResult Result() const { return m_result; }

private:
    bool SendPieces();
    void SendFailure(int error);
    void Finish(FirmwareStreamOutcome outcome, int systemError = 0);
    void UpdateAcknowledged();
    void LookUpSettling();

    int m_file;
    std::uint64_t m_length;
    int m_connection;
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_acknowledged = 0;
    StreamState m_state = StreamState::Sending;
    FirmwareStreamResult m_result;
};
