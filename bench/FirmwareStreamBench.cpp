// firmware-stream [ROUNDS] [MIB]: the tool's firmware transfer against a plain blocking loop
// that sends the same file in the same 4096-byte pieces, both into one pcs-sim on loopback,
// with sendfile of the whole file as the loopback limit. Each round sends the file once each
// way, in turns whose order changes every round. The figures are medians, the ratios medians
// of each round's own; the goal's ratio comes last. The tool is granted access before each
// of its sends, outside the timing.
#include "server/UpdateServerPort.h"

#include "BenchFiles.h"
#include "Contender.h"
#include "EventLoopWait.h"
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

void Report(const std::vector<Contender>& contenders, int rounds) {
    const std::vector<double>& tool = contenders[0].figures;
    const std::vector<double>& plain = contenders[1].figures;
    const std::vector<double>& limit = contenders[2].figures;
    std::printf("kestrel transfer: %.1f MiB/s (median of %d rounds)\n", MedianOf(tool), rounds);
    std::printf("plain 4096-byte loop: %.1f MiB/s\n", MedianOf(plain));
    std::printf("sendfile of the whole file: %.1f MiB/s\n", MedianOf(limit));
    std::printf("kestrel against the loopback limit: %.2f (goal: at least 0.60)\n",
                MedianRatio(tool, limit));
    std::printf("plain loop against the loopback limit: %.2f\n", MedianRatio(plain, limit));
    std::printf("firmware stream ratio: %.2f (median of the rounds' ratios; goal: at least 1.20)\n",
                MedianRatio(tool, plain));
}

int Run(int& argc, char** argv, int rounds, std::uint64_t size) {
    PrivateGuiEnvironment environment;
    QApplication application(argc, argv);
    ScratchFolder scratch;
    const std::string firmware = scratch.Path("firmware.bin");
    MakeFilledFile(firmware, size);

    FirmwareSink sink(UniqueLoopbackAddress(0), size);
    environment.StoreAccessCode(FirmwareSink::kAccessCode);
    const std::string toolServer = UniqueLoopbackAddress(1);
    UpdateWindow window(sink.Address(), toolServer);
    window.ChooseFirmware(firmware);
    const UniqueFd listener = ListenOn(UniqueLoopbackAddress(2), UPDATE_SERVER_PORT);
    const int peerConnection = sink.ConnectBack(UniqueLoopbackAddress(2));
    const UniqueFd peer = AcceptWithin(listener, kConnectWait);

    // A send ends when the sink has counted every byte of the file.
    const auto speedOf = [&](int connection, const std::function<void()>& send) {
        return static_cast<double>(size) / kMiB / SecondsTaken([&] {
                   send();
                   sink.WaitForNextFile(connection, kFileWait);
               });
    };
    // Every update uses up the grant: each send needs a new one and goes out on the
    // connection the PCS opens after it. Granting stays out of the timing.
    const auto toolSpeed = [&] {
        window.GrantAccess(FirmwareSink::kAccessCode);
        const int connection = sink.WaitForConnectionTo(toolServer, kConnectWait);
        // Timed until the sink has every byte: the settle that follows is the PCS's time.
        const double speed = speedOf(connection, [&] {
            window.StartFirmware();
            RunEventsUntil([&] { return sink.NextFileArrived(connection); }, kFileWait,
                           "the whole file at the sink");
        });
        window.WaitForFirmwareSent(kFileWait);
        return speed;
    };
    std::vector<Contender> contenders = {
        {"kestrel", toolSpeed, {}},
        {"plain-loop",
         [&] { return speedOf(peerConnection, [&] { SendInPieces(peer.Get(), firmware); }); },
         {}},
        {"sendfile",
         [&] { return speedOf(peerConnection, [&] { SendWhole(peer.Get(), firmware); }); },
         {}},
    };
    RunAlternatingRounds(contenders, rounds, "MiB/s");
    Report(contenders, rounds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const int rounds = argc > 1 ? std::stoi(argv[1]) : 7;
        const std::uint64_t size = (argc > 2 ? std::stoull(argv[2]) : 256) << 20;
        return Run(argc, argv, rounds, size);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "firmware-stream: %s\n", failure.what());
        return 1;
    }
}
