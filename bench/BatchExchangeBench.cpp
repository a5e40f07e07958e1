// batch-exchange [ROUNDS] [WRITES]: the batch session's time per write request and reply,
// driven by the event loop with no pause between writes, against libmodbus's
// modbus_write_register, each writing the same registers of one pcs-sim on loopback in turns
// whose order changes every round. Only the writes are timed, not the connect nor the reading
// of the list. The figures are medians, the ratio the median of each round's own; it comes
// last.
#include "frames/ModbusConstants.h"

#include "BatchRunner.h"
#include "Contender.h"
#include "Figures.h"
#include "LibmodbusPeer.h"
#include "PcsSimProcess.h"
#include "ScratchFolder.h"
#include "UniqueLoopbackAddress.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <variant>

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

RegisterList LoadedList(const std::string& path) {
    auto loaded = LoadRegisterList(path);
    if (!std::holds_alternative<RegisterList>(loaded))
        throw std::runtime_error("the register list did not load");
    return std::get<RegisterList>(std::move(loaded));
}

// Time of one batch run over a fresh batch link; the connect is not timed.
double BatchSessionSeconds(const std::string& pcsAddress, const RegisterList& pairs) {
    BatchRunner runner;
    runner.Open(::inet_addr(pcsAddress.c_str()));
    return SecondsTaken([&] { runner.Run(pairs); });
}

int Run(int& argc, char** argv, int rounds, int writes) {
    QCoreApplication application(argc, argv);
    ScratchFolder scratch;
    const std::string listPath = scratch.Path("registers.txt");
    WriteRegisterList(listPath, writes);
    const RegisterList list = LoadedList(listPath);
    const std::string pcsAddress = UniqueLoopbackAddress(0);
    PcsSimProcess pcs({"--address", pcsAddress, "--lifetime", "900"});

    const double microsPerWrite = 1e6 / writes;
    std::vector<Contender> contenders = {
        {"batch-session",
         [&] { return BatchSessionSeconds(pcsAddress, list) * microsPerWrite; },
         {}},
        {"libmodbus",
         [&] {
             return LibmodbusWriteSeconds(pcsAddress, MODBUS_TCP_PORT, writes, RegisterOf) *
                    microsPerWrite;
         },
         {}},
    };
    RunAlternatingRounds(contenders, rounds, "us");
    const std::vector<double>& session = contenders[0].figures;
    const std::vector<double>& libmodbus = contenders[1].figures;
    std::printf("batch session: %.1f us per exchange (median of %d rounds of %d writes)\n",
                MedianOf(session), rounds, writes);
    std::printf("libmodbus modbus_write_register: %.1f us per exchange\n", MedianOf(libmodbus));
    std::printf("batch exchange ratio: %.2f (median of the rounds' ratios; goal: at most 1.00)\n",
                MedianRatio(session, libmodbus));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const int rounds = argc > 1 ? std::stoi(argv[1]) : 15;
        return Run(argc, argv, rounds, argc > 2 ? std::stoi(argv[2]) : 1000);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "batch-exchange: %s\n", failure.what());
        return 1;
    }
}
