// firmware-stream [ROUNDS] [MIB]: the tool's firmware transfer against a plain blocking loop
// that sends the same file in the same 4096-byte pieces, both into one pcs-sim on loopback,
// with sendfile of the whole file as the loopback limit. Each round sends the file once each
// way, in turns whose order changes every round; a send ends when the sink has counted every
// byte. The figures are medians; the ratio comes last.
#include "server/UpdateServerPort.h"

#include "BenchFiles.h"
#include "Figures.h"
#include "FirmwareSink.h"
#include "LoopbackSockets.h"
#include "PeerSenders.h"
#include "PrivateGuiEnvironment.h"
#include "UniqueLoopbackAddress.h"
#include "UpdateWindow.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

constexpr auto kConnectWait = std::chrono::seconds(5);
constexpr auto kFileWait = std::chrono::seconds(120);
constexpr double kMiB = 1 << 20;

struct Contender {
    const char* name;
    std::function<void()> send; // sends the file once and waits for the sink
    std::vector<double> mibPerSecond;
};

void RunRounds(std::vector<Contender>& contenders, int rounds, double fileMiB) {
    for (int round = 0; round <= rounds; ++round) {
        std::printf("round %d:", round);
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            Contender& contender = contenders[round % 2 ? contenders.size() - 1 - turn : turn];
            const double speed = fileMiB / SecondsTaken(contender.send);
            // Round 0 only warms the page cache and the connections.
            if (round > 0)
                contender.mibPerSecond.push_back(speed);
            std::printf("  %s %.0f MiB/s", contender.name, speed);
        }
        std::printf("%s\n", round == 0 ? "  (warm-up, not counted)" : "");
        std::fflush(stdout);
    }
}

void Report(const std::vector<Contender>& contenders, int rounds) {
    const double tool = MedianOf(contenders[0].mibPerSecond);
    const double plain = MedianOf(contenders[1].mibPerSecond);
    const double limit = MedianOf(contenders[2].mibPerSecond);
    std::printf("kestrel transfer: %.1f MiB/s (median of %d)\n", tool, rounds);
    std::printf("plain 4096-byte loop: %.1f MiB/s\n", plain);
    std::printf("sendfile of the whole file: %.1f MiB/s\n", limit);
    std::printf("of the loopback limit: kestrel %.2f, plain loop %.2f\n", tool / limit,
                plain / limit);
    std::printf("firmware stream ratio: %.2f (goal: at least 0.80)\n", tool / plain);
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 7;
    const std::uint64_t size = (argc > 2 ? std::stoull(argv[2]) : 256) << 20;
    PrivateGuiEnvironment environment;
    QApplication application(argc, argv);
    ScratchFolder scratch;
    const std::string firmware = scratch.Path("firmware.bin");
    MakeFilledFile(firmware, size);

    FirmwareSink sink(UniqueLoopbackAddress(0), size);
    UpdateWindow window(sink.Address(), UniqueLoopbackAddress(1));
    const int toolConnection = sink.ConnectBack(UniqueLoopbackAddress(1));
    window.WaitForPcs(kConnectWait);
    const UniqueFd listener = ListenOn(UniqueLoopbackAddress(2), UPDATE_SERVER_PORT);
    const int peerConnection = sink.ConnectBack(UniqueLoopbackAddress(2));
    const UniqueFd peer = AcceptWithin(listener, kConnectWait);

    std::vector<Contender> contenders = {
        {"kestrel",
         [&] {
             if (window.Send(firmware) != TransferOutcome::Sent)
                 throw std::runtime_error("the tool's transfer did not finish");
             sink.WaitForNextFile(toolConnection, kFileWait);
         },
         {}},
        {"plain-loop",
         [&] {
             SendInPieces(peer.Get(), firmware);
             sink.WaitForNextFile(peerConnection, kFileWait);
         },
         {}},
        {"sendfile",
         [&] {
             SendWhole(peer.Get(), firmware);
             sink.WaitForNextFile(peerConnection, kFileWait);
         },
         {}},
    };
    RunRounds(contenders, rounds, static_cast<double>(size) / kMiB);
    Report(contenders, rounds);
    return 0;
}
