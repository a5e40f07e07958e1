// handshake [RUNS]: the access handshake's own cost, from "Send password" to "Password sent
// successful！", against a pcs-sim on loopback that answers at once; boxes are answered at
// once and take no time. No peer: the figure is for tracking. One warm-up run is not counted.
// The check of the typed code against its stored record is timed on its own too, since the
// key derivation is slow on purpose.
#include "access/AccessCodeRecord.h"

#include "Figures.h"
#include "PcsSimProcess.h"
#include "PrivateGuiEnvironment.h"
#include "UniqueLoopbackAddress.h"
#include "UpdateWindow.h"

#include <QApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr const char* kAccessCode = "BENCH2024";

int Run(int& argc, char** argv, int runs) {
    PrivateGuiEnvironment environment;
    QApplication application(argc, argv);
    const std::string pcsAddress = UniqueLoopbackAddress(0);
    // Runs stay alike when the PCS takes the code without opening a connection of its own.
    PcsSimProcess pcs({"--address", pcsAddress, "--access-code", kAccessCode, "--no-connect-back",
                       "--lifetime", "900"});
    environment.StoreAccessCode(kAccessCode);
    UpdateWindow window(pcsAddress, UniqueLoopbackAddress(1));
    window.TimeHandshake(kAccessCode);
    const AccessCodeRecord record = MakeAccessCodeRecord(kAccessCode);
    std::vector<double> milliseconds;
    std::vector<double> checkMilliseconds;
    for (int run = 0; run < runs; ++run) {
        milliseconds.push_back(window.TimeHandshake(kAccessCode) * 1e3);
        checkMilliseconds.push_back(SecondsTaken([&] {
                                        if (!MatchesAccessCode(kAccessCode, record))
                                            throw std::runtime_error(
                                                "the access code does not match its record");
                                    }) *
                                    1e3);
    }
    std::printf("handshake: %.2f ms from Send password to the success box (median of %d runs; "
                "%.2f to %.2f)\n",
                MedianOf(milliseconds), runs,
                *std::min_element(milliseconds.begin(), milliseconds.end()),
                *std::max_element(milliseconds.begin(), milliseconds.end()));
    std::printf("access-code check alone: %.2f ms (median of %d runs)\n",
                MedianOf(checkMilliseconds), runs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return Run(argc, argv, argc > 1 ? std::stoi(argv[1]) : 21);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "handshake: %s\n", failure.what());
        return 1;
    }
}
