// firmware-memory [RUNS]: the peak resident memory (VmHWM) of a process that sends a 1 GiB
// firmware file through the tool's transfer, against one that sends a 1 MiB file; each
// transfer runs in a process of its own, in turns, and the figures are medians. Both files
// are sparse: their content does not matter to memory. The ratio comes last.
// firmware-memory --transfer FILE: one such process; prints its peak resident memory.
#include "BenchFiles.h"
#include "ChildOutput.h"
#include "Figures.h"
#include "FirmwareSink.h"
#include "PrivateGuiEnvironment.h"
#include "UniqueLoopbackAddress.h"
#include "UpdateWindow.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr auto kConnectWait = std::chrono::seconds(5);
constexpr auto kFileWait = std::chrono::seconds(300);
constexpr std::uint64_t kSmallFile = 1ULL << 20;
constexpr std::uint64_t kLargeFile = 1ULL << 30;
constexpr double kGoalKiB = 2048;

int TransferOnce(int& argc, char** argv, const std::string& firmware) {
    PrivateGuiEnvironment environment;
    QApplication application(argc, argv);
    FirmwareSink sink(UniqueLoopbackAddress(0), std::filesystem::file_size(firmware));
    UpdateWindow window(sink.Address(), UniqueLoopbackAddress(1));
    const int connection = sink.ConnectBack(UniqueLoopbackAddress(1));
    window.WaitForPcs(kConnectWait);
    const long beforeKiB = PeakResidentKiB();
    window.SendFirmware(firmware);
    sink.WaitForNextFile(connection, kFileWait);
    std::printf("peak_rss_kib %ld before_transfer_kib %ld\n", PeakResidentKiB(), beforeKiB);
    return 0;
}

struct ProcessPeaks {
    double beforeTransferKiB;
    double peakKiB;
};

// Runs `--transfer firmware` in a process of its own.
ProcessPeaks PeaksOfTransferProcess(const std::string& firmware) {
    const std::string output = OutputOf(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--transfer", firmware});
    ProcessPeaks peaks{};
    if (std::sscanf(output.c_str(), "peak_rss_kib %lf before_transfer_kib %lf", &peaks.peakKiB,
                    &peaks.beforeTransferKiB) != 2)
        throw std::runtime_error("the transfer process printed: " + output);
    return peaks;
}

// Runs the transfer of each file once, in the given order, and adds their peaks.
void RunPair(const std::string& small, const std::string& large, bool largeFirst,
             std::vector<double>& smallKiB, std::vector<double>& largeKiB) {
    const ProcessPeaks first = PeaksOfTransferProcess(largeFirst ? large : small);
    const ProcessPeaks second = PeaksOfTransferProcess(largeFirst ? small : large);
    const ProcessPeaks& ofLarge = largeFirst ? first : second;
    const ProcessPeaks& ofSmall = largeFirst ? second : first;
    largeKiB.push_back(ofLarge.peakKiB);
    smallKiB.push_back(ofSmall.peakKiB);
    std::printf(
        "1 GiB file %.0f KiB (%.0f before the transfer), 1 MiB file %.0f KiB (%.0f before)\n",
        ofLarge.peakKiB, ofLarge.beforeTransferKiB, ofSmall.peakKiB, ofSmall.beforeTransferKiB);
    std::fflush(stdout);
}

int CompareSizes(int runs) {
    ScratchFolder scratch;
    const std::string small = scratch.Path("firmware-1MiB.bin");
    const std::string large = scratch.Path("firmware-1GiB.bin");
    MakeSparseFile(small, kSmallFile);
    MakeSparseFile(large, kLargeFile);
    std::vector<double> smallKiB;
    std::vector<double> largeKiB;
    for (int run = 0; run < runs; ++run) {
        std::printf("run %d: ", run + 1);
        RunPair(small, large, run % 2, smallKiB, largeKiB);
    }
    const double largePeak = MedianOf(largeKiB);
    const double smallPeak = MedianOf(smallKiB);
    std::printf("peak resident memory, 1 GiB file: %.0f KiB (median of %d processes)\n", largePeak,
                runs);
    std::printf("peak resident memory, 1 MiB file: %.0f KiB\n", smallPeak);
    std::printf("peak memory growth: %+.0f KiB (goal: at most %.0f KiB)\n", largePeak - smallPeak,
                kGoalKiB);
    std::printf("peak memory ratio: %.3f\n", largePeak / smallPeak);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        if (argc == 3 && std::string(argv[1]) == "--transfer")
            return TransferOnce(argc, argv, argv[2]);
        return CompareSizes(argc > 1 ? std::stoi(argv[1]) : 3);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "firmware-memory: %s\n", failure.what());
        return 1;
    }
}
