// batch-exchange [ROUNDS] [WRITES]: the batch writer's time per write request and reply, with
// no pause between writes, against libmodbus's modbus_write_register, each writing the same
// registers of one pcs-sim on loopback in turns whose order changes every round. The figures
// are medians; the ratio comes last.
#include "modbus/BatchLink.h"
#include "modbus/BatchWriter.h"
#include "modbus/ModbusConstants.h"
#include "res/Messages.h"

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
    if (OpenBatchLink(ntohl(::inet_addr(pcsAddress.c_str()))) != BatchLinkResult::Connected)
        throw std::runtime_error("the batch link did not connect");
    BatchWriter writer(g_hBatchSocket, std::chrono::milliseconds(0));
    std::string outcome;
    const double seconds = SecondsTaken(
        [&] { writer.Run(listPath, [&](const std::string& text) { outcome = text; }); });
    closesocket(g_hBatchSocket);
    g_hBatchSocket = INVALID_SOCKET;
    if (outcome != Messages::BatchComplete)
        throw std::runtime_error("the batch run ended with: " + outcome);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 15;
    const int writes = argc > 2 ? std::stoi(argv[2]) : 1000;
    ScratchFolder scratch;
    const std::string list = scratch.Path("registers.txt");
    WriteRegisterList(list, writes);
    const std::string pcsAddress = UniqueLoopbackAddress(0);
    PcsSimProcess pcs({"--address", pcsAddress, "--lifetime", "3600"});

    std::vector<double> writerMicros;
    std::vector<double> libmodbusMicros;
    const double perWrite = 1e6 / writes;
    for (int round = 0; round <= rounds; ++round) {
        const bool writerFirst = round % 2 == 0;
        const double first =
            writerFirst ? BatchWriterSeconds(pcsAddress, list)
                        : LibmodbusWriteSeconds(pcsAddress, MODBUS_TCP_PORT, writes, RegisterOf);
        const double second =
            writerFirst ? LibmodbusWriteSeconds(pcsAddress, MODBUS_TCP_PORT, writes, RegisterOf)
                        : BatchWriterSeconds(pcsAddress, list);
        const double writer = (writerFirst ? first : second) * perWrite;
        const double libmodbus = (writerFirst ? second : first) * perWrite;
        std::printf("round %d: batch writer %.1f us, libmodbus %.1f us%s\n", round, writer,
                    libmodbus, round == 0 ? "  (warm-up, not counted)" : "");
        if (round > 0) {
            writerMicros.push_back(writer);
            libmodbusMicros.push_back(libmodbus);
        }
    }
    const double writer = MedianOf(writerMicros);
    const double libmodbus = MedianOf(libmodbusMicros);
    std::printf("batch writer: %.1f us per exchange (median of %d rounds of %d writes)\n", writer,
                rounds, writes);
    std::printf("libmodbus modbus_write_register: %.1f us per exchange\n", libmodbus);
    std::printf("batch exchange ratio: %.2f (goal: at most 1.20)\n", writer / libmodbus);
    return 0;
}
