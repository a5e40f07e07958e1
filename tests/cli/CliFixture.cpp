/*
 * Gives each command-line test its own folder, settings and loopback addresses, and turns the JSON
 * lines a run prints into maps that tests can query. SetUp prepares the folder and environment
 * before a test launches anything, and StartPcs then puts a simulator on m_pcsAddress.
 * StopAndReadRegisters needs that simulator, since it dereferences m_pcs.
 */
#include "CliFixture.h"

#include "FlatJson.h"
#include "UniqueLoopbackAddress.h"
#include "access/AccessCodeRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace std::chrono_literals;

// The variables set here outlive the test within the process. Each SetUp overwrites them, which
// also undoes a test's own change to XDG_STATE_HOME.
void CliFixture::SetUp() {
    m_folder = std::filesystem::temp_directory_path() /
               ("kestrel-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left this folder behind.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder / "config" / "Kestrel");
    std::ofstream(m_folder / "config" / "Kestrel" / "kestrel.ini")
        << "[General]\nAccessCode=" << FormatAccessCodeRecord(MakeAccessCodeRecord(kAccessCode))
        << "\n";
    ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
    // The service record of each test's runs stays in its own folder.
    ::setenv("XDG_STATE_HOME", (m_folder / "state").c_str(), 1);
    m_pcsAddress = UniqueLoopbackAddress(1);
    m_localAddress = UniqueLoopbackAddress(2);
    ::setenv("KESTREL_LOCAL_ADDRESSES", m_localAddress.c_str(), 1);
    // The PC's own trusted keys play no part: a test installs its own or none.
    ::setenv("KESTREL_TEST_SYSTEM_KEYS", (m_folder / "system-keys").c_str(), 1);
}

void CliFixture::TearDown() {
    m_pcs.reset();
    std::filesystem::remove_all(m_folder);
}

void CliFixture::StartPcs(std::vector<std::string> options) {
    options.insert(options.begin(), {"--address", m_pcsAddress, "--access-code", kAccessCode,
                                     "--lifetime", "120", "--dump-registers"});
    // The new process is constructed before the assignment destroys the old one, so a test that
    // starts a second PCS on this address resets m_pcs first.
    m_pcs = std::make_unique<PcsSimProcess>(options);
}

std::filesystem::path CliFixture::WriteFile(const std::string& name, const std::string& content) {
    const std::filesystem::path file = m_folder / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::filesystem::path CliFixture::MakeFirmware(std::size_t size) {
    // Seeded with the size, so two calls with 4096 give the same name and the same bytes.
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return WriteFile("firmware-" + std::to_string(size) + ".bin", bytes);
}

std::string CliFixture::Sha256Of(const std::filesystem::path& file) {
    QFile input(QString::fromStdString(file.string()));
    // A file that cannot be opened gives an empty string, not a digest.
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&input);
    return hash.result().toHex().toStdString();
}

std::string CliFixture::StopAndReadRegisters() {
    // Stopping comes first because the dump follows everything the simulator received.
    m_pcs->Stop();
    const std::vector<PcsSimEvent> dumps = m_pcs->EventsNamed("registers");
    return dumps.empty() ? std::string() : dumps.back().Get("map");
}

std::vector<std::map<std::string, std::string>> JsonEvents(const std::vector<std::string>& lines) {
    std::vector<std::map<std::string, std::string>> events;
    for (const std::string& line : lines) {
        // EXPECT lets the loop go on, so the result keeps one entry per line, in order.
        EXPECT_TRUE(line.size() >= 2 && line.front() == '{' && line.back() == '}') << line;
        events.push_back(ParseFlatJsonObject(line));
        EXPECT_TRUE(events.back().count("event")) << line;
    }
    return events;
}

std::vector<std::map<std::string, std::string>> Named(const std::vector<std::string>& lines,
                                                      const std::string& name) {
    std::vector<std::map<std::string, std::string>> named;
    // Every line is parsed, so a malformed line fails the test whichever name is asked for.
    for (auto& event : JsonEvents(lines))
        if (event["event"] == name)
            named.push_back(event);
    return named;
}

bool IsEvent(const std::string& line, const std::string& name) {
    // A plain text match: a space after the colon would defeat it, while the quotes keep "write"
    // from matching "would_write".
    return line.find("\"event\":\"" + name + "\"") != std::string::npos;
}
