// The Modbus TCP link against a scripted PCS on loopback: where a connection leaves from,
// attempts that fail at once, and replies that come late, split or malformed.
#include "modbus/ModbusLink.h"
#include "frames/ModbusFrames.h"

#include "RunEventLoop.h"
#include "UniqueLoopbackAddress.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Every step reports through the event loop; a step that never reports fails the test.
constexpr auto kLongestStep = 10s;

// Makes the callback interface blocking by running the event loop until the outcome arrives. If
// none arrives, the expectation fails and NoSocket is returned as a filler, so callers still get a
// value.
ConnectOutcome ConnectNow(ModbusLink& link, std::uint32_t pcs, std::optional<std::uint32_t> local,
                          std::chrono::milliseconds limit) {
    std::optional<ConnectOutcome> outcome;
    link.Connect(pcs, local, limit, [&](ConnectOutcome reported) { outcome = reported; });
    EXPECT_TRUE(RunEventLoopUntil([&] { return outcome.has_value(); }, kLongestStep));
    return outcome.value_or(ConnectOutcome::NoSocket);
}

// Works like ConnectNow for one request and its reply; without a report the test fails and a
// default-made reply is returned.
ModbusReply ExchangeNow(ModbusLink& link, std::span<const std::uint8_t> request,
                        std::chrono::milliseconds limit) {
    std::optional<ModbusReply> reply;
    link.Exchange(request, limit, [&](const ModbusReply& reported) { reply = reported; });
    EXPECT_TRUE(RunEventLoopUntil([&] { return reply.has_value(); }, kLongestStep));
    return reply.value_or(ModbusReply{});
}

// The result stays in network byte order, so it goes into sin_addr and is compared with a peer
// address without conversion.
std::uint32_t NetworkOrder(const std::string& dotted) {
    in_addr address{};
    ::inet_pton(AF_INET, dotted.c_str(), &address);
    return address.s_addr;
}

sockaddr_in Endpoint(const std::string& dotted, std::uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    endpoint.sin_addr.s_addr = NetworkOrder(dotted);
    return endpoint;
}

// A failed bind is signalled by returning a closed socket, which callers detect with IsOpen. The
// socket is bound but not listening, so it can serve as a listener's base or simply occupy a port.
UniqueSocket BoundSocket(const std::string& dotted, std::uint16_t port) {
    UniqueSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in local = Endpoint(dotted, port);
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        socket.Reset();
    return socket;
}

// A PCS on port 502 of its own loopback address that accepts one connection and plays a
// script on it. Every wait is bounded, so a test that goes wrong still ends.
class ScriptedPcs {
public:
    using Script = std::function<void(int connection)>;

    // Listening starts here and not in Play, so a client that connects before the player thread
    // reaches accept waits in the backlog instead of being refused.
    explicit ScriptedPcs(int slot) : m_address(UniqueLoopbackAddress(slot)) {
        m_listener = BoundSocket(m_address, 502);
        if (m_listener.IsOpen())
            ::listen(m_listener.Get(), 1);
    }
    // Destroying a std::thread that is still joinable ends the process, so a test that did not
    // call Join, or left early, is covered here.
    ~ScriptedPcs() {
        if (m_player.joinable())
            m_player.join();
    }

    bool Listening() const { return m_listener.IsOpen(); }
    std::uint32_t Address() const { return NetworkOrder(m_address); }
    // The address and port the accepted connection came from.
    sockaddr_in Peer() const { return m_peer; }

    // Runs the script on its own thread, because the test's thread is busy with the event loop of
    // the link. If no client arrives within five seconds the script is never run.
    void Play(Script script) {
        m_player = std::thread([this, script = std::move(script)] {
            pollfd pending{m_listener.Get(), POLLIN, 0};
            if (::poll(&pending, 1, 5000) != 1)
                return;
            // The player thread writes m_peer here, so Peer may be read only after Join. The
            // accepted socket closes when the script returns, which is how a script hangs up.
            socklen_t length = sizeof m_peer;
            const UniqueSocket connection(
                ::accept(m_listener.Get(), reinterpret_cast<sockaddr*>(&m_peer), &length));
            script(connection.Get());
        });
    }
    void Join() { m_player.join(); }

private:
    std::string m_address;
    UniqueSocket m_listener;
    sockaddr_in m_peer{};
    std::thread m_player;
};

// TCP may deliver a request in pieces, so this collects until the full size is reached. A closed
// connection, an error or five seconds of silence ends it early, and the result is then shorter.
std::vector<std::uint8_t> ReadRequest(int connection) {
    std::vector<std::uint8_t> request(MODBUS_REQUEST_SIZE);
    std::size_t got = 0;
    pollfd readable{connection, POLLIN, 0};
    while (got < request.size() && ::poll(&readable, 1, 5000) == 1) {
        const ssize_t n = ::recv(connection, request.data() + got, request.size() - got, 0);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    request.resize(got);
    return request;
}

// MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE would
// end the whole test process.
void Send(int connection, std::span<const std::uint8_t> bytes) {
    ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Keeps the connection open until the tool closes its side.
void AwaitClose(int connection) {
    // Incoming bytes are thrown away. The loop ends when recv returns 0 for a closed peer or
    // fails, or after five seconds without data.
    pollfd readable{connection, POLLIN, 0};
    std::array<std::uint8_t, 64> scratch{};
    while (::poll(&readable, 1, 5000) == 1 && ::recv(connection, scratch.data(), 64, 0) > 0) {
    }
}

class ModbusLinkTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the bodies can rely on a
    // listening PCS.
    void SetUp() override {
        if (!m_pcs.Listening())
            GTEST_SKIP() << "port 502 needs root or a network namespace of our own";
    }
    ConnectOutcome Connect(std::optional<std::uint32_t> local = std::nullopt) {
        return ConnectNow(m_link, m_pcs.Address(), local, 2s);
    }

    // Connects from `local` and returns the address and port the PCS saw it come from.
    sockaddr_in ConnectFrom(const std::string& local) {
        // The order matters: the script ends when the link closes, so closing must come before
        // Join, or Join would sit out the five-second poll. Join in turn must come before Peer,
        // which the player thread fills in.
        m_pcs.Play(AwaitClose);
        EXPECT_EQ(Connect(NetworkOrder(local)), ConnectOutcome::Connected);
        m_link.Close();
        m_pcs.Join();
        return m_pcs.Peer();
    }

    // Declared before the link and therefore destroyed after it, so the join in its destructor
    // happens once the link is gone.
    ScriptedPcs m_pcs{30};
    ModbusLink m_link;
};

TEST_F(ModbusLinkTest, TheConnectionLeavesFromTheGivenAddressAndPort502) {
    const std::string local = UniqueLoopbackAddress(31);
    const sockaddr_in seen = ConnectFrom(local);
    EXPECT_EQ(seen.sin_addr.s_addr, NetworkOrder(local));
    EXPECT_EQ(ntohs(seen.sin_port), 502);
}

// As for a normal user, or while the previous probe's port is still held.
TEST_F(ModbusLinkTest, WithPort502TakenTheConnectionStillLeavesFromTheGivenAddress) {
    const std::string local = UniqueLoopbackAddress(32);
    // Holding the address and port 502 until the test ends makes them unavailable to the link,
    // which must then use another source port but keep the address.
    const UniqueSocket holder = BoundSocket(local, 502);
    ASSERT_TRUE(holder.IsOpen());
    const sockaddr_in seen = ConnectFrom(local);
    EXPECT_EQ(seen.sin_addr.s_addr, NetworkOrder(local));
    EXPECT_NE(ntohs(seen.sin_port), 502);
}

// A refusal is known at once: it is reported before a much shorter wait than the limit ends.
TEST(ModbusLinkConnect, ARefusedAttemptIsReportedAtOnceAndNeverCounts) {
    ModbusLink link;
    bool shortWaitEnded = false;
    // The timer runs in the same event loop as the attempt. Were the refusal held back until the
    // 60 s limit, this flag would be set long before the outcome came.
    QTimer::singleShot(1s, [&] { shortWaitEnded = true; });
    // Nothing listens on port 502 of this address.
    EXPECT_EQ(ConnectNow(link, NetworkOrder(UniqueLoopbackAddress(33)), std::nullopt, 60s),
              ConnectOutcome::Refused);
    EXPECT_FALSE(shortWaitEnded);
    EXPECT_FALSE(link.IsOpen());
}

TEST(ModbusLinkConnect, ClosingTheLinkDropsTheAttemptWithoutAReport) {
    ModbusLink link;
    bool reported = false;
    // The link is closed before the event loop runs again. The wait of 400 ms is twice the limit,
    // so a limit timer left running would have had time to report.
    link.Connect(NetworkOrder(UniqueLoopbackAddress(34)), std::nullopt, 200ms,
                 [&](ConnectOutcome) { reported = true; });
    link.Close();
    bool limitPassed = false;
    QTimer::singleShot(400ms, [&] { limitPassed = true; });
    ASSERT_TRUE(RunEventLoopUntil([&] { return limitPassed; }, kLongestStep));
    EXPECT_FALSE(reported);
}

// With loopback down the kernel rejects the connect before it starts: no network is reachable.
TEST(ModbusLinkConnect, AnAttemptRejectedAtOnceNeverCountsAndWaitsOutTheLimit) {
    // The network namespace is changed in a child process so that the other tests keep their
    // loopback. The child reports by exit code: 0 for the expected result, 1 for another one, 77
    // when no namespace could be made. It leaves by _exit, which skips the exit handlers inherited
    // from the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNET) != 0)
            ::_exit(77);
        const auto started = Clock::now();
        ModbusLink link;
        const ConnectOutcome outcome =
            ConnectNow(link, htonl(INADDR_LOOPBACK), std::nullopt, 300ms);
        // The 10 ms of slack below the 300 ms limit allow for a timer that fires slightly early.
        const bool waitedOut = Clock::now() - started >= 290ms;
        ::_exit(outcome == ConnectOutcome::TimedOut && waitedOut ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no network namespace of our own can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an attempt that failed at once counted as connected";
}

// The echo is cut after the seven-byte header, and the pause makes the remaining five bytes arrive
// separately. The link has to keep the first part and report once, with all twelve bytes.
TEST_F(ModbusLinkTest, AReplyInTwoSegmentsIsOneWholeReply) {
    const ModbusRequest request = BuildWriteRequest(4096, 1500);
    m_pcs.Play([](int connection) {
        const std::vector<std::uint8_t> echo = ReadRequest(connection);
        Send(connection, std::span(echo).first(7));
        std::this_thread::sleep_for(200ms);
        Send(connection, std::span(echo).subspan(7));
        AwaitClose(connection);
    });
    ASSERT_EQ(Connect(), ConnectOutcome::Connected);
    const ModbusReply reply = ExchangeNow(m_link, request, 2s);
    m_link.Close();
    EXPECT_EQ(reply.status, ReplyStatus::Whole);
    EXPECT_EQ(reply.bytes, std::vector<std::uint8_t>(request.begin(), request.end()));
}

TEST_F(ModbusLinkTest, AReplyThatCameTooLateIsNotTakenAsTheNextOne) {
    // The requests differ in register and value, and a good reply echoes its request, so the reply
    // bytes reveal which request was answered.
    const ModbusRequest first = BuildWriteRequest(4096, 1500);
    const ModbusRequest second = BuildWriteRequest(4097, 7);
    std::atomic<bool> timedOut = false;
    std::atomic<bool> lateSent = false;
    m_pcs.Play([&](int connection) {
        const std::vector<std::uint8_t> late = ReadRequest(connection);
        // The late reply is held back until the test has seen the timeout. The wait is bounded at
        // 500 looks of 10 ms, about five seconds; the flags are atomic because two threads share
        // them.
        for (int look = 0; look < 500 && !timedOut; ++look)
            std::this_thread::sleep_for(10ms);
        Send(connection, late);
        lateSent = true;
        const std::vector<std::uint8_t> next = ReadRequest(connection);
        Send(connection, next);
        AwaitClose(connection);
    });
    ASSERT_EQ(Connect(), ConnectOutcome::Connected);
    EXPECT_EQ(ExchangeNow(m_link, first, 200ms).status, ReplyStatus::TimedOut);
    timedOut = true;
    // On loopback, a reply sent is a reply arrived: it waits before the next request goes out.
    ASSERT_TRUE(RunEventLoopUntil([&] { return lateSent.load(); }, kLongestStep));
    const ModbusReply reply = ExchangeNow(m_link, second, 2s);
    m_link.Close();
    EXPECT_EQ(reply.status, ReplyStatus::Whole);
    EXPECT_EQ(reply.bytes, std::vector<std::uint8_t>(second.begin(), second.end()));
}

// With closeAfter the script returns right after sending, which closes the connection; otherwise
// it stays open until the link closes.
struct BrokenReplyCase {
    const char* name;
    std::vector<std::uint8_t> reply;
    bool closeAfter;
    ReplyStatus expected;
};

class BrokenReply : public ModbusLinkTest, public ::testing::WithParamInterface<BrokenReplyCase> {};

// A length field of 6 promises twelve bytes, so seven bytes and silence time out, while eight
// bytes and a hang-up count as closed. Lengths 0 and 256 must be called malformed while the
// connection is still open; waiting for more data would give TimedOut instead.
TEST_P(BrokenReply, IsReportedForWhatItIs) {
    m_pcs.Play([](int connection) {
        ReadRequest(connection);
        Send(connection, GetParam().reply);
        if (!GetParam().closeAfter)
            AwaitClose(connection);
    });
    ASSERT_EQ(Connect(), ConnectOutcome::Connected);
    const ModbusReply reply = ExchangeNow(m_link, BuildWriteRequest(4096, 1500), 300ms);
    m_link.Close();
    EXPECT_EQ(reply.status, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BrokenReply,
    ::testing::Values(
        BrokenReplyCase{
            "HeaderOnlyThenSilence", {0, 0, 0, 0, 0, 6, 1}, false, ReplyStatus::TimedOut},
        BrokenReplyCase{"CutOffThenClosed", {0, 0, 0, 0, 0, 6, 1, 6}, true, ReplyStatus::Closed},
        BrokenReplyCase{"LengthZero", {0, 0, 0, 0, 0, 0, 1, 6}, false, ReplyStatus::Malformed},
        BrokenReplyCase{
            "LengthBeyondAnyReply", {0, 0, 0, 0, 1, 0, 1, 6}, false, ReplyStatus::Malformed},
        BrokenReplyCase{"NothingThenClosed", {}, true, ReplyStatus::Closed}),
    [](const ::testing::TestParamInfo<BrokenReplyCase>& info) { return info.param.name; });

} // namespace
