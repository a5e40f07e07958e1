// How long the update server holds the connections it accepted: one whose peer closed it is
// closed at once, and a PCS that connects again gives up its older connections.
#include "LoopbackServer.h"
#include "RunEventLoop.h"
#include "UniqueLoopbackAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kServerSlot = 40;
constexpr int kFirstPeerSlot = 41;
constexpr int kPeers = 5;

// Nothing else connects meanwhile: the server must not wait for the next accept to close.
TEST(ServerConnections, AConnectionItsPeerClosesIsClosedWithoutAnotherArriving) {
    LoopbackServer server(kServerSlot);
    ASSERT_TRUE(server.Listening());
    std::vector<std::unique_ptr<LoopbackPeer>> peers;
    for (int slot = kFirstPeerSlot; slot < kFirstPeerSlot + kPeers; ++slot) {
        const std::string source = UniqueLoopbackAddress(slot);
        peers.push_back(server.Connect(source));
        ASSERT_TRUE(peers.back()->Connected());
        ASSERT_NE(server.AcceptedFrom(source), nullptr) << source;
    }
    // Half-closed, a peer still hears the server's own close.
    for (const auto& peer : peers)
        peer->CloseInOrder();
    EXPECT_TRUE(RunEventLoopUntil(
        [&] {
            return std::all_of(peers.begin(), peers.end(),
                               [](const auto& peer) { return peer->IsEndedByServer(); });
        },
        10s));
}

TEST(ServerConnections, APcsThatConnectsAgainHasItsOlderConnectionClosed) {
    LoopbackServer server(kServerSlot);
    ASSERT_TRUE(server.Listening());
    const std::string pcs = UniqueLoopbackAddress(kFirstPeerSlot);
    const std::unique_ptr<LoopbackPeer> older = server.Connect(pcs);
    ASSERT_TRUE(older->Connected());
    std::shared_ptr<CClientSocket> olderAccepted = server.AcceptedFrom(pcs);
    ASSERT_NE(olderAccepted, nullptr);
    const std::uint64_t olderNumber = olderAccepted->GetAcceptNumber();
    // A transfer's share would keep it open; without one, the server's share is the last.
    const std::weak_ptr<CClientSocket> olderWatch = olderAccepted;
    olderAccepted.reset();

    const std::unique_ptr<LoopbackPeer> newer = server.Connect(pcs);
    ASSERT_TRUE(newer->Connected());
    ASSERT_NE(server.AcceptedFrom(pcs, olderNumber), nullptr);
    EXPECT_TRUE(RunEventLoopUntil([&] { return older->IsEndedByServer(); }, 10s));
    EXPECT_TRUE(olderWatch.expired());
    EXPECT_FALSE(newer->IsEndedByServer());
}

} // namespace
