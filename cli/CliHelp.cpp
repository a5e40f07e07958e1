/*
 * Builds the help texts from two sources: the table of commands here and the option descriptions
 * in CliOptions. CliHelpText picks one command's topic with the options it takes, or falls back to
 * the whole help, which lists each usage line and the options common to the commands. An option's
 * line is made from the same object the parser uses, so its names and value cannot differ between
 * the two.
 */
#include "cli/CliHelp.h"

#include "cli/CliOptions.h"

namespace {

// Width of the names column, counted after the two leading spaces of a line.
constexpr int kNameColumn = 26;

struct Topic {
    CliCommand command;
    const char* usage;
    const char* text;
};

// WholeHelp lists the commands in this order. The text of each topic ends with a newline, since
// the options heading follows it directly.
const Topic kTopics[] = {
    {CliCommand::Check, "check [OPTIONS] PCS...",
     "Checks for each PCS, side by side, that an update could start: the update's own search\n"
     "for the address that reaches its port 502 and the right model, where the update server\n"
     "would listen, and that port 6000 can be bound there. Each line names its PCS.\n"},
    {CliCommand::Write, "write [OPTIONS] PCS... [FILE]",
     "Writes the register list FILE (./default.ini; - reads standard input) to each PCS, up\n"
     "to 8 side by side, one Write Single Register a pair, and checks every echo. The last\n"
     "operand is the file unless it is written as an address.\n"},
    {CliCommand::Update, "update [OPTIONS] PCS... FIRMWARE",
     "Proves the access code (asked without echo on a terminal, else one line of standard\n"
     "input) and sends FIRMWARE to each PCS when it connects back. With --first N the first\n"
     "N PCS named are updated whole before any other is contacted, and the others start only\n"
     "when all N are updated; with --max-failures K no further PCS is contacted once K have\n"
     "failed. A PCS never contacted ends as \"not started\" and says why.\n"},
    {CliCommand::Journal, "journal [OPTIONS]",
     "Shows the service record of past updates and batch runs, oldest first, from\n"
     "$XDG_STATE_HOME/Kestrel/journal.jsonl (~/.local/state when unset).\n"},
    {CliCommand::Scan, "scan [OPTIONS] RANGE...",
     "Finds the PCS among addresses (127.0.0.5), ranges (127.0.0.31-42) and blocks\n"
     "(10.1.2.0/24, network and broadcast left out): one connection to port 502 and one\n"
     "identity read per address, at most 32 at once and 200 new ones a second, 1 s to\n"
     "connect and 1 s for the reply. A line per PCS of the right model; exit 0 when one\n"
     "was found, 1 when none.\n"},
};

// Makes one line such as "-q, --quiet" and its description; a one-letter name gets one dash, a
// longer one two.
std::string OptionLine(const QCommandLineOption& option) {
    std::string names;
    for (const QString& name : option.names()) {
        if (!names.empty())
            names += ", ";
        names += name.size() == 1 ? "-" : "--";
        names += name.toStdString();
    }
    if (!option.valueName().isEmpty()) {
        names += ' ';
        names += option.valueName().toStdString();
    }
    // Pads to the column but never cuts: "--json" grows from 6 to 26 characters, while names of 25
    // or more push the description right and still keep two spaces before it.
    names.resize(std::max<std::size_t>(names.size() + 2, kNameColumn), ' ');
    std::string line = "  ";
    line += names;
    line += option.description().toStdString();
    line += '\n';
    return line;
}

std::string OptionLines(std::optional<CliCommand> command) {
    std::string text = "\nOptions:\n";
    for (const QCommandLineOption* option : OptionsOf(command))
        text += OptionLine(*option);
    return text;
}

std::string WholeHelp() {
    std::string text = "Usage: kestrel-cli [OPTIONS] COMMAND ...\n"
                       "Checks a PCS, writes register lists and updates firmware, as Kestrel "
                       "does.\n\nCommands:\n";
    for (const Topic& topic : kTopics)
        text += "  " + std::string(topic.usage) + "\n";
    // No command means only the common options and --version are listed.
    text += "  help [COMMAND]\n" + OptionLines(std::nullopt) +
            "\n'kestrel-cli help COMMAND' shows a command's own options.\n"
            "Exit status: 0 done, 1 refused or failed, 2 usage or file problem, 130 "
            "Ctrl+C, 143 SIGTERM, 129 SIGHUP.\n";
    return text;
}

} // namespace

std::string CliHelpText(std::optional<CliCommand> command) {
    // An empty command equals no topic, and neither does one without an entry here, such as Help;
    // both end in the whole help.
    for (const Topic& topic : kTopics)
        if (command == topic.command)
            return "Usage: kestrel-cli " + std::string(topic.usage) + "\n" + topic.text +
                   OptionLines(command);
    return WholeHelp();
}
