// window-responsiveness [TRIPS] [PCS]: how soon the tool's window handles an event posted to
// it while firmware streams to PCS slow PCS at once (each a pcs-sim reading about 1 MB a
// second; one unless given), against the same window idle with the PCS connected. Events are posted
// from a thread of their own, one at a time, every 10 ms; the figures are the median and the
// slowest round trip of each, and the ratio of the medians comes last.
#include "BenchFiles.h"
#include "EventLoopWait.h"
#include "Figures.h"
#include "FirmwareSink.h"
#include "PrivateGuiEnvironment.h"
#include "RoundTripProbe.h"
#include "ScratchFolder.h"
#include "UniqueLoopbackAddress.h"
#include "UpdateWindow.h"

#include <QApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr auto kInterval = std::chrono::milliseconds(10);
// Long enough that the PCS, at its rate, is still reading when the last round trip ends.
constexpr std::uint64_t kFileSize = 16ULL << 20;
constexpr const char* kReadRate = "1000000";
// The stream has filled the socket and the PCS's buffer by then.
constexpr auto kSettle = std::chrono::milliseconds(500);

std::vector<double> RoundTrips(QObject& target, int trips) {
    RoundTripProbe probe(target, trips, kInterval);
    const auto bound = trips * (kInterval + std::chrono::seconds(1)) + std::chrono::seconds(5);
    RunEventsUntil([&] { return probe.Done(); },
                   std::chrono::duration_cast<std::chrono::milliseconds>(bound), "the probe");
    return probe.Milliseconds();
}

void Print(const char* name, const std::vector<double>& trips) {
    std::printf("%s: median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms (%zu round trips)\n",
                name, MedianOf(trips), PercentileOf(trips, 0.99),
                *std::max_element(trips.begin(), trips.end()), trips.size());
}

int Run(int& argc, char** argv, int trips, int pcsCount) {
    PrivateGuiEnvironment environment;
    QApplication application(argc, argv);
    ScratchFolder scratch;
    const std::string firmware = scratch.Path("firmware.bin");
    MakeFilledFile(firmware, kFileSize);
    std::vector<std::unique_ptr<FirmwareSink>> sinks;
    for (int slot = 0; slot < pcsCount; ++slot)
        sinks.push_back(
            std::make_unique<FirmwareSink>(UniqueLoopbackAddress(slot), kFileSize,
                                           std::vector<std::string>{"--read-rate", kReadRate}));
    environment.StoreAccessCode(FirmwareSink::kAccessCode);
    UpdateWindow window(sinks.front()->Address(), UniqueLoopbackAddress(pcsCount));
    for (const auto& sink : sinks)
        window.GrantAccessTo(sink->Address(), FirmwareSink::kAccessCode);
    window.ChooseFirmware(firmware);

    const std::vector<double> idle = RoundTrips(window.Widget(), trips);
    window.StartFirmware();
    const auto settled = std::chrono::steady_clock::now() + kSettle;
    RunEventsUntil([&] { return std::chrono::steady_clock::now() >= settled; }, kSettle * 2,
                   "the settling of the stream");
    const std::vector<double> streaming = RoundTrips(window.Widget(), trips);
    if (!window.TransferRunning())
        throw std::runtime_error("the transfer ended before the last round trip");

    std::printf("PCS receiving at once: %d\n", pcsCount);
    Print("idle window", idle);
    Print("window during a transfer", streaming);
    std::printf("slowest round trip during a transfer: %.3f ms (goal: under 50 ms)\n",
                *std::max_element(streaming.begin(), streaming.end()));
    std::printf("window responsiveness ratio: %.2f (medians; goal: at most 2.0)\n",
                MedianOf(streaming) / MedianOf(idle));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const int trips = argc > 1 ? std::stoi(argv[1]) : 300;
        const int pcsCount = argc > 2 ? std::stoi(argv[2]) : 1;
        if (pcsCount < 1 || pcsCount > 200)
            throw std::invalid_argument("PCS must be 1 to 200");
        return Run(argc, argv, trips, pcsCount);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "window-responsiveness: %s\n", failure.what());
        return 1;
    }
}
