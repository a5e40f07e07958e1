/*
 * Holds which command takes which option, and answers from that one table both for the help and
 * for the check of the arguments. OptionsOf lists what a command takes, and MisplacedOption finds
 * a given option that the command does not take. An option missing from the table is accepted with
 * any command.
 */
#include "cli/CliOptions.h"

#include "cli/CliArguments.h"
#include "cli/CommandNames.h"

#include <algorithm>

namespace {

// Points into the CliOptions it was made from, which must outlive it.
struct Scope {
    const QCommandLineOption* option;
    std::vector<CliCommand> commands;
};

// The options only some commands take.
std::vector<Scope> Scopes(const CliOptions& options) {
    return {{&options.serverIp, {CliCommand::Check, CliCommand::Update}},
            {&options.wait, {CliCommand::Update}},
            {&options.stallTimeout, {CliCommand::Update}},
            {&options.sha256, {CliCommand::Update}},
            {&options.waitBack, {CliCommand::Update}},
            {&options.first, {CliCommand::Update}},
            {&options.maxFailures, {CliCommand::Update}},
            {&options.pause, {CliCommand::Update}},
            {&options.since, {CliCommand::Journal}},
            {&options.pcs, {CliCommand::Journal}},
            {&options.dryRun, {CliCommand::Write}},
            {&options.all, {CliCommand::Scan}}};
}

bool Takes(const std::vector<CliCommand>& takers, CliCommand command) {
    return std::find(takers.begin(), takers.end(), command) != takers.end();
}

std::string Joined(const std::vector<CliCommand>& commands) {
    std::string text;
    for (const CliCommand command : commands)
        text += (text.empty() ? "" : ", ") + std::string(CommandWord(command));
    return text;
}

} // namespace

const CliOptions& TheCliOptions() {
    // One object for the whole run, so the pointers that OptionsOf hands out stay valid.
    static const CliOptions options;
    return options;
}

void DescribeCliOptions(QCommandLineParser& parser) {
    const CliOptions& o = TheCliOptions();
    // Every option is registered whatever the command, so a misplaced one still parses and
    // MisplacedOption can say where it belongs.
    parser.addOptions({o.json, o.quiet, o.verbose, o.timeout, o.serverIp, o.wait, o.stallTimeout,
                       o.sha256, o.waitBack, o.first, o.maxFailures, o.pause, o.since, o.pcs,
                       o.dryRun, o.all, o.help, o.version});
}

std::vector<const QCommandLineOption*> OptionsOf(std::optional<CliCommand> command) {
    const CliOptions& o = TheCliOptions();
    std::vector<const QCommandLineOption*> taken;
    // Without a command none of the scoped options are listed.
    for (const Scope& scope : Scopes(o))
        if (command && Takes(scope.commands, *command))
            taken.push_back(scope.option);
    taken.insert(taken.end(), {&o.timeout, &o.json, &o.quiet, &o.verbose, &o.help});
    if (!command)
        taken.push_back(&o.version);
    return taken;
}

std::optional<UsageError> MisplacedOption(const QCommandLineParser& parser, CliCommand command) {
    // The last name is the long one. With write, --server-ip is reported as belonging to both of
    // its takers, joined by a comma.
    for (const Scope& scope : Scopes(TheCliOptions()))
        if (parser.isSet(*scope.option) && !Takes(scope.commands, command))
            return UsageError{"--" + scope.option->names().last().toStdString() + " belongs to " +
                              Joined(scope.commands)};
    return std::nullopt;
}
