// Streams an open firmware file over one connected TCP socket in 4096-byte pieces. What
// counts is what the peer's TCP has acknowledged, not what the local socket has taken.
// Plain descriptors and callbacks only: the window and a command line drive it alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

enum class FirmwareStreamOutcome {
    Sent,           // every byte acknowledged by the peer
    NoConnection,   // nothing to send to
    ConnectionDown, // the connection failed before every byte was acknowledged
    FileEndedEarly, // the file gave fewer bytes than its length
    FileReadFailed, // reading the file failed; systemError tells why
    Stopped,        // the keep-going hook asked to stop
};

struct FirmwareStreamResult {
    FirmwareStreamOutcome outcome = FirmwareStreamOutcome::Stopped;
    std::uint64_t bytesAcknowledged = 0;
    int systemError = 0; // errno of a failed read or of the failed connection, else 0
};

struct FirmwareStreamHooks {
    // Bytes acknowledged so far, each time that count has grown; while pieces go out, looked
    // up after a piece at most once a millisecond, and after every wait and the last piece.
    std::function<void(std::uint64_t acknowledged)> progress;
    // Called before each piece and every few milliseconds while a send or the wait for the
    // last acknowledgement is blocked; false stops the stream.
    std::function<bool()> keepGoing;
};

inline constexpr int kNoFirmwareConnection = -1;

class FirmwareStream {
public:
    // file is sent from offset 0 with sendfile, its position left alone; connection is a
    // connected, non-blocking stream socket, or kNoFirmwareConnection. Neither is closed here.
    FirmwareStream(int file, std::uint64_t length, int connection, FirmwareStreamHooks hooks);

    FirmwareStreamResult Run();

private:
    FirmwareStreamResult SendPieces();
    // False with failure filled in when the piece at m_handedOver could not be handed over
    // whole.
    bool SendPiece(std::size_t count, FirmwareStreamResult& failure);
    FirmwareStreamResult SendFailure(int error);
    FirmwareStreamResult WaitUntilAcknowledged();
    // Waits one slice for these events, then reports progress and asks whether to go on.
    bool WaitOneSlice(short events);
    void ReportProgress();
    FirmwareStreamResult Result(FirmwareStreamOutcome outcome, int systemError = 0);

    int m_file;
    std::uint64_t m_length;
    int m_connection;
    FirmwareStreamHooks m_hooks;
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_acknowledged = 0;
    std::chrono::steady_clock::time_point m_lastLookup;
};
