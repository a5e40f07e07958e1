// The command line's options, and which command each belongs to.
#pragma once

#include "cli/CliRequest.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>
#include <string>
#include <vector>

// Declares the options once for the parser, the argument checks and the help. DescribeCliOptions
// registers them before parsing, and values are then read by passing the same members back to the
// parser. UsageError is only declared here because CliArguments.h defines it; code that calls
// MisplacedOption needs that header too.
struct UsageError;

// An option with a value name, such as SECONDS, takes a value; one without is a plain flag. The
// descriptions are printed as they stand in the help. Where there are two names the short one
// comes first, since the help prints them in this order and MisplacedOption reports the last.
struct CliOptions {
    QCommandLineOption json{"json", "one JSON object a line per event"};
    QCommandLineOption quiet{{"q", "quiet"}, "only the outcome lines and errors"};
    QCommandLineOption verbose{"verbose", "every Modbus frame in hex on standard error"};
    // Stands apart from the waits below: it is accepted with every command, while they belong to
    // update.
    QCommandLineOption timeout{"timeout", "every Modbus wait (each has its own by default)",
                               "SECONDS"};
    QCommandLineOption serverIp{"server-ip", "this PC's address for the update server", "ADDR"};
    QCommandLineOption wait{"wait", "how long the PCS may take to connect back (60)", "SECONDS"};
    QCommandLineOption stallTimeout{
        "stall-timeout", "how long the PCS may take no byte before the transfer fails (60)",
        "SECONDS"};
    QCommandLineOption sha256{"sha256", "the firmware's SHA-256: a file with another is not sent",
                              "HEX"};
    QCommandLineOption waitBack{
        "wait-back", "watch each PCS restart and answer again, for at most this long", "SECONDS"};
    QCommandLineOption first{
        "first", "update these first PCS named before any other; the others if all of them are",
        "N"};
    QCommandLineOption maxFailures{"max-failures",
                                   "contact no further PCS once this many have failed", "K"};
    QCommandLineOption pause{"pause", "ask on the terminal before the others (with --first)"};
    QCommandLineOption since{"since", "records from this date or RFC 3339 time on", "DATE"};
    QCommandLineOption pcs{"pcs", "the records of this PCS only", "ADDR"};
    QCommandLineOption dryRun{"dry-run", "check the list and the PCS, write nothing"};
    QCommandLineOption all{"all", "other models and silent addresses too"};
    QCommandLineOption help{{"h", "help"}, "this help, or with a command that command's"};
    QCommandLineOption version{{"V", "version"}, "the version"};
};

// The same object at each call, so its members can be kept by pointer.
const CliOptions& TheCliOptions();
void DescribeCliOptions(QCommandLineParser& parser);
// The options the command takes, its own first; with no command the ones every command takes.
std::vector<const QCommandLineOption*> OptionsOf(std::optional<CliCommand> command);
// The first option given that the command does not take, as a usage error.
std::optional<UsageError> MisplacedOption(const QCommandLineParser& parser, CliCommand command);
