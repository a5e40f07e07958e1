// The fleet script of the README, run as written against three PCS on loopback, one of them
// silent: every line of the log must be a JSON object, each PCS's exit status its own.
#include "CliFixture.h"
#include "PipedChild.h"
#include "UniqueLoopbackAddress.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

using namespace std::chrono_literals;

namespace {

// As the README shows it, with the log, the program and the list as arguments; --timeout
// keeps the silent PCS's wait short.
constexpr const char* kFleetScript = R"(
log=$1 cli=$2 list=$3
shift 3
for pcs in "$@"; do
    "$cli" --json write --timeout 1 "$pcs" "$list" >> "$log"
    echo "{\"event\":\"done\",\"pcs\":\"$pcs\",\"exit\":$?}" >> "$log"
done
)";

std::vector<QJsonObject> ReadLog(const std::filesystem::path& log) {
    QFile file(QString::fromStdString(log.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<QJsonObject> events;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().chopped(1);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        events.push_back(document.object());
    }
    return events;
}

using CliFleet = CliFixture;

TEST_F(CliFleet, AJsonLogOfAFleetScriptParsesLineByLine) {
    const std::vector<std::string> pcs{m_pcsAddress, UniqueLoopbackAddress(3),
                                       UniqueLoopbackAddress(4)};
    m_pcs = std::make_unique<PcsSimProcess>(
        std::vector<std::string>{"--address", pcs[0] + "," + pcs[1] + "," + pcs[2], "--access-code",
                                 kAccessCode, "--for", pcs[2], "--fault", "silent"});
    const std::filesystem::path log = m_folder / "fleet.log";
    const std::string list = WriteFile("params.ini", "4096\n1500\n4097\n7\n");
    std::vector<std::string> arguments{"-c",         kFleetScript,     "fleet",
                                       log.string(), KESTREL_CLI_PATH, list};
    arguments.insert(arguments.end(), pcs.begin(), pcs.end());
    PipedChild script("/bin/bash", arguments);
    ASSERT_EQ(script.WaitForExit(60s), 0);

    std::map<std::string, int> exits;
    std::map<std::string, int> outcomes;
    for (const QJsonObject& event : ReadLog(log)) {
        const std::string name = event.value("event").toString().toStdString();
        const std::string from = event.value("pcs").toString().toStdString();
        EXPECT_NE(std::find(pcs.begin(), pcs.end(), from), pcs.end()) << name;
        if (name == "done") {
            exits[from] = event.value("exit").toInt(-1);
            continue;
        }
        EXPECT_TRUE(event.contains("time")) << name;
        if (name == "outcome")
            outcomes[from] = event.value("exit").toInt(-1);
    }
    const std::map<std::string, int> expected{{pcs[0], 0}, {pcs[1], 0}, {pcs[2], 1}};
    EXPECT_EQ(exits, expected);
    EXPECT_EQ(outcomes, expected);
}

} // namespace
