// The firmware stream over one loopback connection: what the receiver gets, and the outcome
// when the file or the connection fails while pieces go out.
#include "server/FirmwareStream.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Drives a FirmwareStream over a real loopback TCP connection inside one thread and checks what
// arrives and which outcome is reported. SetUp connects a non-blocking sender to a blocking
// receiver and fills an unnamed file with a known pattern. Stream then plays the owner's part
// until the stream ends or settles, and only afterwards does a test read the receiver, so the
// socket buffers have to hold the whole file. Its 13288 bytes are small enough for that and are
// not a multiple of 4096.
constexpr std::size_t kFileSize = 3 * 4096 + 1000;
constexpr int kMostTurns = 5000;

// Owns one descriptor and closes it once. Copying is forbidden because two owners would close the
// same number, which by then may belong to another file.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    void Close() {
        ::close(m_fd);
        // Without this the destructor would close the number a second time.
        m_fd = -1;
    }

private:
    int m_fd;
};

// A file of its own that disappears with its descriptor.
int UnnamedFile() {
    // mkstemp writes the final name into the string, and unlinking it at once leaves the open
    // descriptor as the file's only hold.
    std::string path = ::testing::TempDir() + "firmware-XXXXXX";
    const int file = ::mkstemp(path.data());
    ::unlink(path.c_str());
    return file;
}

class FirmwareStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener closes when SetUp returns; the accepted connection does not depend on it.
        Descriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        ASSERT_EQ(::bind(listener.Get(), raw, length), 0);
        ASSERT_EQ(::listen(listener.Get(), 1), 0);
        // The port was left at zero, so the kernel chose one at bind; this reads it back into the
        // address used to connect.
        ASSERT_EQ(::getsockname(listener.Get(), raw, &length), 0);
        // The kernel completes the connection from the listen queue, so connect returns before
        // accept is called and one thread is enough. The sender is still blocking here and is made
        // non-blocking only once connected.
        ASSERT_EQ(::connect(m_sender.Get(), raw, length), 0);
        m_receiver = std::make_unique<Descriptor>(::accept4(listener.Get(), nullptr, nullptr, 0));
        ASSERT_GE(m_receiver->Get(), 0);
        ::fcntl(m_sender.Get(), F_SETFL, O_NONBLOCK);
        // The pattern repeats every 251 bytes, which does not divide 4096, so swapped or repeated
        // pieces show up: offset 0 holds 0, while offset 4096 holds 80 * 7 % 251 = 58.
        for (std::size_t index = 0; index < kFileSize; ++index)
            m_content.push_back(static_cast<char>(index * 7 % 251));
        // The write leaves the file position at the end and nothing rewinds it, so the stream
        // itself has to read from the start.
        ASSERT_EQ(::write(m_file.Get(), m_content.data(), m_content.size()),
                  static_cast<ssize_t>(m_content.size()));
    }

    // Drives the stream as its owner does: more when the socket can take it, look-ups while
    // the last bytes are on their way, and the settle limit passing with the connection
    // standing. Bounded, so a stream that never ends fails the test.
    FirmwareStreamResult Stream(int file, std::uint64_t length) {
        FirmwareStream stream(file, length, m_sender.Get());
        for (int turn = 0; turn < kMostTurns && stream.State() != StreamState::Ended &&
                           stream.State() != StreamState::Settling;
             ++turn) {
            pollfd writable{m_sender.Get(), POLLOUT, 0};
            // A poll that times out also leads to SendSome, so a socket that stays full still
            // gives the stream its turn. In other states the loop waits 1 ms and calls LookUp.
            if (stream.State() == StreamState::Sending && ::poll(&writable, 1, 1000) >= 0)
                stream.SendSome();
            else if (::poll(nullptr, 0, 1) == 0)
                stream.LookUp();
        }
        // Stands in for the settle timer. A stream that has already ended with a failure must keep
        // that outcome.
        stream.Settled();
        m_progress = stream.Acknowledged();
        return stream.Result();
    }

    // Blocks until count bytes have come, or returns fewer when the connection ends or fails. The
    // sender stays open during the tests, so asking for more than was sent would wait forever.
    std::string Received(std::size_t count) {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const ssize_t read = ::recv(m_receiver->Get(), bytes.data() + got, count - got, 0);
            if (read <= 0)
                break;
            got += static_cast<std::size_t>(read);
        }
        bytes.resize(got);
        return bytes;
    }

    Descriptor m_sender{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    // A pointer, because the descriptor is known only after accept and a Descriptor cannot be
    // assigned.
    std::unique_ptr<Descriptor> m_receiver;
    Descriptor m_file{UnnamedFile()};
    std::string m_content;
    std::uint64_t m_progress = 0;
};

TEST_F(FirmwareStreamTest, EveryPieceArrivesInOrderAndTheLastProgressIsTheWholeFile) {
    const FirmwareStreamResult result = Stream(m_file.Get(), kFileSize);
    EXPECT_EQ(result.outcome, FirmwareStreamOutcome::Sent);
    EXPECT_EQ(result.bytesAcknowledged, kFileSize);
    EXPECT_EQ(m_progress, kFileSize);
    EXPECT_EQ(Received(kFileSize), m_content);
}

TEST_F(FirmwareStreamTest, AFileShorterThanItsLengthEndsEarlyAfterWhatItHeld) {
    const FirmwareStreamResult result = Stream(m_file.Get(), kFileSize + 4096);
    EXPECT_EQ(result.outcome, FirmwareStreamOutcome::FileEndedEarly);
    // An upper bound and not an exact count, since the last bytes may still be unacknowledged when
    // the file runs out.
    EXPECT_LE(result.bytesAcknowledged, kFileSize);
    EXPECT_EQ(Received(kFileSize), m_content);
}

TEST_F(FirmwareStreamTest, AFileThatCannotBeReadIsAReadFailureNotADroppedConnection) {
    // A directory opens for reading, but read on it fails, which gives a file error while the
    // connection is sound.
    const Descriptor folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const FirmwareStreamResult result = Stream(folder.Get(), kFileSize);
    EXPECT_EQ(result.outcome, FirmwareStreamOutcome::FileReadFailed);
    EXPECT_NE(result.systemError, 0);
}

TEST_F(FirmwareStreamTest, AConnectionResetByThePeerIsADroppedConnection) {
    // Closing with a zero linger resets the connection instead of ending it.
    const linger reset{1, 0};
    ::setsockopt(m_receiver->Get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    // The reset happens before the first byte is sent, so nothing can have been acknowledged.
    m_receiver->Close();
    const FirmwareStreamResult result = Stream(m_file.Get(), kFileSize);
    EXPECT_EQ(result.outcome, FirmwareStreamOutcome::ConnectionDown);
    EXPECT_NE(result.systemError, 0);
    EXPECT_EQ(result.bytesAcknowledged, 0u);
}

} // namespace
