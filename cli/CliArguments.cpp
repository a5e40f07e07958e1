#include "cli/CliArguments.h"

#include "cli/Ipv4Text.h"

#include <QCommandLineParser>

namespace {

constexpr const char* kDefaultRegisterList = "./default.ini";
constexpr int kLongestWaitSeconds = 24 * 3600;

const QCommandLineOption kJson(QStringList{"json"}, "One JSON object a line per event.");
const QCommandLineOption kServerIp(QStringList{"server-ip"},
                                   "update: the address of this PC for the update server.", "ADDR");
const QCommandLineOption kWait(QStringList{"wait"},
                               "update: seconds to wait for the PCS to connect back (60).",
                               "SECONDS");
const QCommandLineOption kHelp(QStringList{"h", "help"}, "Show this help.");
const QCommandLineOption kVersion(QStringList{"v", "version"}, "Show the version.");

void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Checks a PCS, writes register lists and updates firmware, as Kestrel does.\n"
        "  check PCS...                 pre-flight of each PCS\n"
        "  write PCS... [FILE]          write FILE (./default.ini) to each PCS\n"
        "  update PCS FIRMWARE          update the PCS's firmware");
    parser.addOptions({kJson, kServerIp, kWait, kHelp, kVersion});
    parser.addPositionalArgument("command", "check, write or update");
}

std::variant<std::vector<std::uint32_t>, UsageError> Addresses(const QStringList& texts) {
    std::vector<std::uint32_t> addresses;
    for (const QString& text : texts) {
        const std::optional<std::uint32_t> address = ParseIpv4(text.toStdString());
        if (!address)
            return UsageError{"not an IPv4 address: " + text.toStdString()};
        addresses.push_back(*address);
    }
    return addresses;
}

// check and write take several addresses; write's last argument is its file unless it
// reads as an address.
std::variant<CliRequest, UsageError> Targets(CliRequest request, QStringList operands) {
    const bool takesFile = request.command == CliCommand::Write;
    const bool isUpdate = request.command == CliCommand::Update;
    if (isUpdate) {
        if (operands.size() != 2)
            return UsageError{"update takes one PCS and one FIRMWARE file"};
        request.file = operands.takeLast().toStdString();
    } else if (takesFile) {
        request.file = kDefaultRegisterList;
        if (operands.size() > 1 && !ParseIpv4(operands.last().toStdString()))
            request.file = operands.takeLast().toStdString();
    }
    if (operands.isEmpty())
        return UsageError{"no PCS address given"};
    auto addresses = Addresses(operands);
    if (const UsageError* error = std::get_if<UsageError>(&addresses))
        return *error;
    request.pcs = std::get<std::vector<std::uint32_t>>(addresses);
    return request;
}

std::variant<CliRequest, UsageError> UpdateOptions(const QCommandLineParser& parser,
                                                   CliRequest request) {
    const bool isUpdate = request.command == CliCommand::Update;
    if (!isUpdate && (parser.isSet(kServerIp) || parser.isSet(kWait)))
        return UsageError{"--server-ip and --wait belong to update"};
    if (parser.isSet(kServerIp)) {
        request.serverAddress = ParseIpv4(parser.value(kServerIp).toStdString());
        if (!request.serverAddress)
            return UsageError{"--server-ip needs an IPv4 address"};
    }
    if (parser.isSet(kWait)) {
        bool number = false;
        const int seconds = parser.value(kWait).toInt(&number);
        if (!number || seconds < 1 || seconds > kLongestWaitSeconds)
            return UsageError{"--wait needs a number of seconds from 1 to 86400"};
        request.wait = std::chrono::seconds(seconds);
    }
    return request;
}

std::optional<CliCommand> CommandNamed(const QString& name) {
    if (name == "check")
        return CliCommand::Check;
    if (name == "write")
        return CliCommand::Write;
    if (name == "update")
        return CliCommand::Update;
    return std::nullopt;
}

} // namespace

std::variant<CliRequest, UsageError> ParseCliArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    Describe(parser);
    if (!parser.parse(arguments))
        return UsageError{parser.errorText().toStdString()};
    CliRequest request;
    request.json = parser.isSet(kJson);
    if (parser.isSet(kHelp) || parser.isSet(kVersion)) {
        request.command = parser.isSet(kHelp) ? CliCommand::Help : CliCommand::Version;
        return request;
    }
    QStringList operands = parser.positionalArguments();
    if (operands.isEmpty())
        return UsageError{"no command given: check, write or update"};
    const std::optional<CliCommand> command = CommandNamed(operands.takeFirst());
    if (!command)
        return UsageError{"unknown command: " + parser.positionalArguments().first().toStdString()};
    request.command = *command;
    auto checked = UpdateOptions(parser, request);
    if (const UsageError* error = std::get_if<UsageError>(&checked))
        return *error;
    return Targets(std::get<CliRequest>(checked), operands);
}

std::string CliHelpText() {
    QCommandLineParser parser;
    Describe(parser);
    return parser.helpText().toStdString();
}
