// firmware-stream [ROUNDS] [MIB]: the tool's firmware transfer against a plain blocking loop
// that sends the same file in the same 4096-byte pieces, both into one pcs-sim on loopback,
// with sendfile of the whole file as the loopback limit. Each round sends the file once each
// way, in turns whose order changes every round. The figures are medians, the ratios medians
// of each round's own; the goal's ratio comes last.
#include "server/UpdateServerPort.h"

#include "BenchFiles.h"
#include "Contender.h"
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
    UpdateWindow window(sink.Address(), UniqueLoopbackAddress(1));
    const int toolConnection = sink.ConnectBack(UniqueLoopbackAddress(1));
    window.WaitForPcs(kConnectWait);
    const UniqueFd listener = ListenOn(UniqueLoopbackAddress(2), UPDATE_SERVER_PORT);
    const int peerConnection = sink.ConnectBack(UniqueLoopbackAddress(2));
    const UniqueFd peer = AcceptWithin(listener, kConnectWait);

    // A send ends when the sink has counted every byte of the file.
    const auto speedOf = [&](int connection, std::function<void()> send) {
        return [&sink, connection, send, fileMiB = static_cast<double>(size) / kMiB] {
            return fileMiB / SecondsTaken([&] {
                       send();
                       sink.WaitForNextFile(connection, kFileWait);
                   });
        };
    };
    std::vector<Contender> contenders = {
        {"kestrel", speedOf(toolConnection, [&] { window.SendFirmware(firmware); }), {}},
        {"plain-loop", speedOf(peerConnection, [&] { SendInPieces(peer.Get(), firmware); }), {}},
        {"sendfile", speedOf(peerConnection, [&] { SendWhole(peer.Get(), firmware); }), {}},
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
