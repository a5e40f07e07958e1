// firmware-memory [RUNS]: the peak resident memory (VmHWM) of a process that sends a firmware
// file through the update session: one stream of a 1 GiB file and eight streams of it at once
// (eight PCS), each against one stream of a 1 MiB file. Every transfer runs in a process of
// its own, in turns whose order changes every run, and the figures are medians. The files are
// sparse: their content does not matter to memory. The ratios come last.
// firmware-memory --transfer FILE STREAMS: one such process; prints its peak resident memory.
#include "BenchFiles.h"
#include "ChildOutput.h"
#include "Figures.h"
#include "FirmwareSink.h"
#include "PrivateGuiEnvironment.h"
#include "SessionUpdate.h"
#include "UniqueLoopbackAddress.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Every handshake checks the code with a key derivation that is slow on purpose.
constexpr auto kGrantWait = std::chrono::seconds(30);
constexpr auto kFileWait = std::chrono::seconds(600);
constexpr std::uint64_t kSmallFile = 1ULL << 20;
constexpr std::uint64_t kLargeFile = 1ULL << 30;
constexpr int kSiteStreams = 8;
constexpr int kServerSlot = 100;
constexpr double kOneStreamGoalKiB = 2048;
constexpr double kSiteGoalKiB = 4096;

int TransferOnce(int& argc, char** argv, const std::string& firmware, int streams) {
    PrivateGuiEnvironment environment;
    QCoreApplication application(argc, argv);
    const std::string server = UniqueLoopbackAddress(kServerSlot);
    std::vector<std::unique_ptr<FirmwareSink>> sinks;
    std::vector<std::string> addresses;
    for (int stream = 0; stream < streams; ++stream) {
        addresses.push_back(UniqueLoopbackAddress(stream));
        sinks.push_back(
            std::make_unique<FirmwareSink>(addresses.back(), std::filesystem::file_size(firmware)));
    }
    environment.StoreAccessCode(FirmwareSink::kAccessCode);
    SessionUpdate update(server, addresses);
    long beforeKiB = 0;
    update.Run(FirmwareSink::kAccessCode, firmware, kGrantWait + kFileWait,
               [&beforeKiB] { beforeKiB = PeakResidentKiB(); });
    std::printf("peak_rss_kib %ld before_transfer_kib %ld\n", PeakResidentKiB(), beforeKiB);
    return 0;
}

struct Transfer {
    const char* name;
    std::string file;
    int streams;
    std::vector<double> peaksKiB;
};

// Runs the transfer in a process of its own and adds its peak.
void MeasureInProcessOfItsOwn(Transfer& transfer) {
    const std::string output =
        OutputOf({std::filesystem::read_symlink("/proc/self/exe").string(), "--transfer",
                  transfer.file, std::to_string(transfer.streams)});
    double peakKiB = 0;
    double beforeKiB = 0;
    if (std::sscanf(output.c_str(), "peak_rss_kib %lf before_transfer_kib %lf", &peakKiB,
                    &beforeKiB) != 2)
        throw std::runtime_error("the transfer process printed: " + output);
    transfer.peaksKiB.push_back(peakKiB);
    std::printf("  %s %.0f KiB (%.0f before the transfer)", transfer.name, peakKiB, beforeKiB);
    std::fflush(stdout);
}

void Report(const std::vector<Transfer>& transfers, int runs) {
    const double small = MedianOf(transfers[0].peaksKiB);
    const double large = MedianOf(transfers[1].peaksKiB);
    const double site = MedianOf(transfers[2].peaksKiB);
    std::printf("peak resident memory, 1 GiB file: %.0f KiB (median of %d processes)\n", large,
                runs);
    std::printf("peak resident memory, 1 MiB file: %.0f KiB\n", small);
    std::printf("peak resident memory, 8 streams of 1 GiB: %.0f KiB\n", site);
    std::printf("peak memory growth: %+.0f KiB (goal: at most %.0f KiB)\n", large - small,
                kOneStreamGoalKiB);
    std::printf("peak memory ratio: %.3f\n", large / small);
    std::printf("8-stream memory growth: %+.0f KiB (goal: at most %.0f KiB)\n", site - small,
                kSiteGoalKiB);
    std::printf("8-stream memory ratio: %.3f\n", site / small);
}

int CompareSizes(int runs) {
    ScratchFolder scratch;
    std::vector<Transfer> transfers = {
        {"1 MiB file", scratch.Path("firmware-1MiB.bin"), 1, {}},
        {"1 GiB file", scratch.Path("firmware-1GiB.bin"), 1, {}},
        {"8 streams of 1 GiB", scratch.Path("firmware-1GiB.bin"), kSiteStreams, {}},
    };
    MakeSparseFile(transfers[0].file, kSmallFile);
    MakeSparseFile(transfers[1].file, kLargeFile);
    for (int run = 0; run < runs; ++run) {
        std::printf("run %d:", run + 1);
        for (std::size_t turn = 0; turn < transfers.size(); ++turn)
            MeasureInProcessOfItsOwn(transfers[run % 2 ? transfers.size() - 1 - turn : turn]);
        std::printf("\n");
    }
    Report(transfers, runs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        if (argc == 4 && std::string(argv[1]) == "--transfer")
            return TransferOnce(argc, argv, argv[2], std::stoi(argv[3]));
        return CompareSizes(argc > 1 ? std::stoi(argv[1]) : 3);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "firmware-memory: %s\n", failure.what());
        return 1;
    }
}
