// What one run of the command line was asked to do, once its arguments are checked.
#pragma once

#include "journal/JournalQuery.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class CliCommand { Check, Write, Update, Journal, Scan, Help, Version };

struct CliRequest {
    CliCommand command = CliCommand::Help;
    std::optional<CliCommand> helpTopic; // help: the command asked about; null for all
    bool json = false;
    bool quiet = false;             // only the outcome lines and errors
    bool verbose = false;           // every Modbus frame in hex on standard error
    std::vector<std::uint32_t> pcs; // network order, in the order given; scan: its addresses
    std::string file;               // the register list ("-": standard input) or the firmware
    std::optional<std::uint32_t> serverAddress;
    std::chrono::seconds wait{60};
    // Every Modbus wait; null leaves each its own (2 s to connect for a write, 3 s to connect
    // and 5 s for a reply in check and the handshake).
    std::optional<std::chrono::seconds> timeout;
    // update: a PCS that takes nothing this long; null leaves it to the StallSeconds setting.
    std::optional<std::chrono::seconds> stallTimeout;
    std::optional<std::string> sha256; // update: the firmware's digest, lower-case hex
    bool dryRun = false;               // write: check the list, write nothing
    bool all = false;                  // scan: other models and silent addresses too
    // update: how long to watch each PCS that took the whole file restart and come back.
    std::optional<std::chrono::seconds> waitBack;
    // update: the first this many PCS are updated before any other is contacted; 0: all at once.
    std::size_t first = 0;
    // update: once this many PCS have failed, no further PCS is contacted.
    std::optional<std::size_t> maxFailures;
    bool pause = false;        // update: ask on the terminal before the PCS after the first ones
    JournalQuery journalQuery; // journal: which records
};
