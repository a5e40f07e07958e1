/*
 * Turns the program's arguments into a CliRequest, or into a one-line UsageError when something in
 * them is wrong. Parse has QCommandLineParser split options from operands, takes the first operand
 * as the command word and hands the rest to HelpRequest or CommandRequest. CommandRequest passes
 * one request through a chain of Add functions; each fills its part and returns nothing, or
 * returns an error that ends the chain, so the user sees the first problem found. Which option
 * belongs to which command is decided by the table behind MisplacedOption.
 */
#include "cli/CliArguments.h"

#include <algorithm>

#include "cli/CliOptions.h"
#include "cli/CommandNames.h"
#include "cli/Ipv4Text.h"
#include "journal/JournalQuery.h"
#include "session/SiteAddressText.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <arpa/inet.h>

namespace {

// A relative path, so it is meant from the directory the program was started in.
constexpr const char* kDefaultRegisterList = "./default.ini";
constexpr int kLongestSeconds = 24 * 3600;

using Parsed = std::variant<CliRequest, UsageError>;

// Whole seconds from 1 to 86400. "0", "1.5", "86401" and a number too large for an int all give
// nullopt, since toInt reports what it cannot convert.
std::optional<std::chrono::seconds> Seconds(const QString& text) {
    bool number = false;
    const int seconds = text.toInt(&number);
    if (!number || seconds < 1 || seconds > kLongestSeconds)
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

// Digits and dots only: meant as an address, whatever else it is.
bool LooksLikeAddress(const QString& text) {
    // Static, so the pattern is compiled once and not for each call.
    static const QRegularExpression kDottedDigits("^[0-9.]+$");
    return text.contains('.') && kDottedDigits.match(text).hasMatch();
}

// Keeps the PCS in the order they were named, which --first relies on. At the first bad text the
// request is left half filled; CommandRequest then returns the error in its place.
std::optional<UsageError> AddPcs(CliRequest& request, const QStringList& texts) {
    if (texts.isEmpty())
        return UsageError{"no PCS address given"};
    for (const QString& text : texts) {
        const std::optional<std::uint32_t> address = ParseIpv4(text.toStdString());
        if (!address)
            return UsageError{"not an IPv4 address: " + text.toStdString()};
        // A PCS named twice, say by two overlapping lists, is still one PCS.
        if (std::find(request.pcs.begin(), request.pcs.end(), *address) == request.pcs.end())
            request.pcs.push_back(*address);
    }
    return std::nullopt;
}

// scan's operands are addresses, ranges and blocks, as the window's site field takes them.
std::optional<UsageError> AddScanTargets(CliRequest& request, const QStringList& operands) {
    if (operands.isEmpty())
        return UsageError{"scan takes one or more addresses, ranges or blocks"};
    // The operands are joined with spaces into one text, so the site parser sees them as a single
    // list and names the entry it could not read.
    const SiteAddressParse parse = ParseSiteAddresses(operands.join(' ').toStdString());
    if (!parse.badEntry.empty())
        return UsageError{"not an address, range or block: " + parse.badEntry};
    // The parser's addresses are in host order, while request.pcs holds network order, hence
    // htonl.
    for (const std::uint32_t address : parse.addresses)
        request.pcs.push_back(htonl(address));
    return std::nullopt;
}

// write's last operand is its file unless it is meant as an address; update's is its firmware.
std::optional<UsageError> AddTargets(CliRequest& request, QStringList operands) {
    if (request.command == CliCommand::Journal)
        return operands.isEmpty() ? std::nullopt
                                  : std::optional(UsageError{"journal takes no operands"});
    if (request.command == CliCommand::Scan)
        return AddScanTargets(request, operands);
    if (request.command == CliCommand::Update) {
        if (operands.size() < 2)
            return UsageError{"update takes one or more PCS and then the FIRMWARE file"};
        request.file = operands.takeLast().toStdString();
    } else if (request.command == CliCommand::Write) {
        request.file = kDefaultRegisterList;
        if (operands.size() > 1 && !LooksLikeAddress(operands.last()))
            request.file = operands.takeLast().toStdString();
    }
    return AddPcs(request, operands);
}

// Sets `target` (seconds, or optional seconds) from the option when it is given.
template <typename Target>
std::optional<UsageError> TakeSeconds(const QCommandLineParser& parser,
                                      const QCommandLineOption& option, Target& target) {
    // An option not given leaves the target as it was, so the request's own default stands.
    if (!parser.isSet(option))
        return std::nullopt;
    const std::optional<std::chrono::seconds> seconds = Seconds(parser.value(option));
    if (!seconds)
        return UsageError{"--" + option.names().first().toStdString() +
                          " needs a number of seconds from 1 to 86400"};
    target = *seconds;
    return std::nullopt;
}

std::optional<UsageError> AddValues(CliRequest& request, const QCommandLineParser& parser) {
    const CliOptions& options = TheCliOptions();
    if (parser.isSet(options.serverIp)) {
        // The parse result goes straight into the optional field, so an unreadable address shows
        // as an empty field on the next line.
        request.serverAddress = ParseIpv4(parser.value(options.serverIp).toStdString());
        if (!request.serverAddress)
            return UsageError{"--server-ip needs an IPv4 address"};
    }
    std::optional<UsageError> error = TakeSeconds(parser, options.wait, request.wait);
    if (!error)
        error = TakeSeconds(parser, options.stallTimeout, request.stallTimeout);
    if (!error)
        error = TakeSeconds(parser, options.timeout, request.timeout);
    if (!error)
        error = TakeSeconds(parser, options.waitBack, request.waitBack);
    return error;
}

// Sets `target` from the option when it is given: a count of PCS from 1 on.
template <typename Target>
std::optional<UsageError> TakeCount(const QCommandLineParser& parser,
                                    const QCommandLineOption& option, Target& target) {
    if (!parser.isSet(option))
        return std::nullopt;
    bool number = false;
    const int count = parser.value(option).toInt(&number);
    // Zero is refused here, which lets AddStages read a first group of 0 as --first not given.
    if (!number || count < 1)
        return UsageError{"--" + option.names().first().toStdString() +
                          " needs a number of PCS from 1 on"};
    target = static_cast<std::size_t>(count);
    return std::nullopt;
}

// A first group, a failure limit and the question between them.
std::optional<UsageError> AddStages(CliRequest& request, const QCommandLineParser& parser) {
    const CliOptions& options = TheCliOptions();
    std::optional<UsageError> error = TakeCount(parser, options.first, request.first);
    if (!error)
        error = TakeCount(parser, options.maxFailures, request.maxFailures);
    request.pause = parser.isSet(options.pause);
    // Checked after both counts are read, since it needs the final value of request.first; an
    // earlier error is kept.
    if (!error && request.pause && request.first == 0)
        error = UsageError{"--pause needs --first"};
    return error;
}

std::optional<UsageError> AddDigest(CliRequest& request, const QCommandLineParser& parser) {
    const QCommandLineOption& option = TheCliOptions().sha256;
    if (!parser.isSet(option))
        return std::nullopt;
    static const QRegularExpression kSha256("^[0-9a-fA-F]{64}$");
    const QString digest = parser.value(option);
    if (!kSha256.match(digest).hasMatch())
        return UsageError{"--sha256 needs 64 hexadecimal digits"};
    // Kept in lower case whichever way it was typed, so two spellings of one digest become the
    // same text.
    request.sha256 = digest.toLower().toStdString();
    return std::nullopt;
}

std::optional<UsageError> AddJournalQuery(CliRequest& request, const QCommandLineParser& parser) {
    const CliOptions& options = TheCliOptions();
    if (parser.isSet(options.since)) {
        request.journalQuery.since = ParseJournalSince(parser.value(options.since).toStdString());
        if (!request.journalQuery.since)
            return UsageError{"--since needs a date (2026-03-01) or an RFC 3339 time"};
    }
    if (parser.isSet(options.pcs)) {
        const std::optional<std::uint32_t> pcs = ParseIpv4(parser.value(options.pcs).toStdString());
        if (!pcs)
            return UsageError{"--pcs needs an IPv4 address"};
        // Parsed and formatted again, so the query holds the address as FormatIpv4 writes it and
        // not as it was typed.
        request.journalQuery.pcs = FormatIpv4(*pcs);
    }
    return std::nullopt;
}

UsageError UnknownCommand(const QString& word) {
    std::string reason = "unknown command: " + word.toStdString();
    // The suggestion is added only when NearestCommand finds a word; otherwise the reason ends
    // with the unknown word.
    if (const std::optional<std::string> meant = NearestCommand(word.toStdString()))
        reason += " (did you mean " + *meant + "?)";
    return UsageError{reason};
}

// "help" and "help COMMAND".
Parsed HelpRequest(CliRequest request, const QStringList& operands) {
    request.command = CliCommand::Help;
    if (operands.isEmpty())
        return request;
    const std::optional<CliCommand> topic = CommandNamed(operands.first().toStdString());
    // Too many operands are reported before an unknown name: "help foo bar" says that help takes
    // one COMMAND, "help foo" that foo is unknown.
    if (!topic || operands.size() > 1)
        return operands.size() > 1 ? UsageError{"help takes one COMMAND"}
                                   : UnknownCommand(operands.first());
    // "help help" has no topic of its own and gives the general help.
    request.helpTopic = topic == CliCommand::Help ? std::nullopt : topic;
    return request;
}

Parsed CommandRequest(CliRequest request, const QCommandLineParser& parser, QStringList operands) {
    // Help comes before every check below, so "update --help" works without PCS or firmware. The
    // topic must be copied before the command is overwritten with Help.
    if (parser.isSet(TheCliOptions().help)) {
        request.helpTopic = request.command;
        request.command = CliCommand::Help;
        return request;
    }
    // Misplaced options are refused first, so the steps after this can read their options without
    // asking which command is running. Operands come last: a bad option is reported before a
    // missing PCS.
    std::optional<UsageError> error = MisplacedOption(parser, request.command);
    if (!error)
        error = AddValues(request, parser);
    if (!error)
        error = AddDigest(request, parser);
    if (!error)
        error = AddStages(request, parser);
    if (!error)
        error = AddJournalQuery(request, parser);
    if (!error)
        error = AddTargets(request, operands);
    if (error)
        return *error;
    return request;
}

Parsed Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    DescribeCliOptions(parser);
    // parse() leaves errors to be read from errorText(), where process() would print them and
    // exit.
    if (!parser.parse(arguments)) {
        QString reason = parser.errorText();
        // Qt's full stop is cut off, as the other reasons end without one.
        return UsageError{(reason.endsWith('.') ? reason.chopped(1) : reason).toStdString()};
    }
    const CliOptions& options = TheCliOptions();
    CliRequest request;
    // These flags are read before the command is known. One the command does not take, such as
    // --dry-run with scan, is refused later in CommandRequest.
    request.json = parser.isSet(options.json);
    request.quiet = parser.isSet(options.quiet);
    request.verbose = parser.isSet(options.verbose);
    request.dryRun = parser.isSet(options.dryRun);
    request.all = parser.isSet(options.all);
    QStringList operands = parser.positionalArguments();
    // --version wins over --help and over any command word, even an unknown one.
    if (parser.isSet(options.version)) {
        request.command = CliCommand::Version;
        return request;
    }
    if (operands.isEmpty())
        return parser.isSet(options.help)
                   ? Parsed(request)
                   : UsageError{"no command given: check, write, update, journal or scan"};
    // The command word is taken off, so what remains are the command's own operands.
    const QString word = operands.takeFirst();
    const std::optional<CliCommand> command = CommandNamed(word.toStdString());
    if (!command)
        return UnknownCommand(word);
    if (*command == CliCommand::Help)
        return HelpRequest(request, operands);
    request.command = *command;
    return CommandRequest(request, parser, operands);
}

} // namespace

std::variant<CliRequest, UsageError> ParseCliArguments(const QStringList& arguments) {
    Parsed parsed = Parse(arguments);
    if (UsageError* error = std::get_if<UsageError>(&parsed)) {
        // Said even when the arguments around it are wrong, so a fleet log stays JSON.
        const qsizetype end = arguments.indexOf("--");
        // Looks through the raw arguments because the parser may have stopped at an error. A bare
        // "--" ends the options, so in "write -- --json" the last word is an operand and does not
        // count.
        error->json = arguments.mid(0, end < 0 ? arguments.size() : end).contains("--json");
    }
    return parsed;
}
