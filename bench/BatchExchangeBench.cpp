// batch-exchange [ROUNDS] [WRITES]: the batch writer's time per write request and reply, with
// no pause between writes, against libmodbus's modbus_write_register, each writing the same
// registers of one pcs-sim on loopback in turns whose order changes every round. Only the
// writes are timed, not the connect. The figures are medians, the ratio the median of each
// round's own; it comes last.
#include "frames/ModbusConstants.h"
#include "modbus/BatchLink.h"
#include "modbus/BatchWriter.h"
#include "res/OutcomeTexts.h"

#include "Contender.h"
#include "Figures.h"
#include "LibmodbusPeer.h"
#include "PcsSimProcess.h"
#include "ScratchFolder.h"
#include "UniqueLoopbackAddress.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace {

constexpr int kFirstRegister = 4096; // the simulator's writable registers are 4096..4351
constexpr int kRegisterCount = 256;

int RegisterOf(int write) {
    return kFirstRegister + write % kRegisterCount;
}

void WriteRegisterList(const std::string& path, int writes) {
    std::ofstream list(path, std::ios::binary);
    for (int write = 0; write < writes; ++write)
        list << RegisterOf(write) << "\r\n" << write << "\r\n";
}

// Time of one batch run over a fresh batch link; the connect is not timed.
double BatchWriterSeconds(const std::string& pcsAddress, const std::string& listPath) {
    if (OpenBatchLink(ntohl(::inet_addr(pcsAddress.c_str()))) != ConnectOutcome::Connected)
        throw std::runtime_error("the batch link did not connect");
    BatchWriter writer(g_hBatchSocket.Get(), std::chrono::milliseconds(0));
    BatchRunOutcome outcome;
    const double seconds = SecondsTaken([&] { outcome = writer.Run(listPath); });
    g_hBatchSocket.Reset();
    if (outcome.ending != BatchEnding::Complete)
        throw std::runtime_error("the batch run ended with: " + BatchOutcomeText(outcome));
    return seconds;
}

int Run(int rounds, int writes) {
    ScratchFolder scratch;
    const std::string list = scratch.Path("registers.txt");
    WriteRegisterList(list, writes);
    const std::string pcsAddress = UniqueLoopbackAddress(0);
    PcsSimProcess pcs({"--address", pcsAddress, "--lifetime", "900"});

    const double microsPerWrite = 1e6 / writes;
    std::vector<Contender> contenders = {
        {"batch-writer", [&] { return BatchWriterSeconds(pcsAddress, list) * microsPerWrite; }, {}},
        {"libmodbus",
         [&] {
             return LibmodbusWriteSeconds(pcsAddress, MODBUS_TCP_PORT, writes, RegisterOf) *
                    microsPerWrite;
         },
         {}},
    };
    RunAlternatingRounds(contenders, rounds, "us");
    const std::vector<double>& writer = contenders[0].figures;
    const std::vector<double>& libmodbus = contenders[1].figures;
    std::printf("batch writer: %.1f us per exchange (median of %d rounds of %d writes)\n",
                MedianOf(writer), rounds, writes);
    std::printf("libmodbus modbus_write_register: %.1f us per exchange\n", MedianOf(libmodbus));
    std::printf("batch exchange ratio: %.2f (median of the rounds' ratios; goal: at most 1.00)\n",
                MedianRatio(writer, libmodbus));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return Run(argc > 1 ? std::stoi(argv[1]) : 15, argc > 2 ? std::stoi(argv[2]) : 1000);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "batch-exchange: %s\n", failure.what());
        return 1;
    }
}
