/*
 * Turns a firmware update into steps that end-to-end tests can chain: a simulated PCS process, the
 * window, and a scratch folder for files and state. ConnectPcs runs the usual order of StartPcs,
 * OpenWindow, StartServer and GrantAccess, after which a test makes and chooses a file. The window
 * and the simulator meet at m_pcsAddress and share kAccessCode, and WaitForFirmware learns what
 * arrived from the simulator's events, not from the window. An ASSERT that fails inside a step
 * ends that step alone, so the calling test runs on unless it checks for fatal failures.
 */
#include "FirmwareUpdateFixture.h"

#include "UniqueLoopbackAddress.h"
#include "access/AccessCodeRecord.h"
#include "res/Messages.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <fstream>
#include <random>

using namespace std::chrono_literals;

void FirmwareUpdateFixture::SetUp() {
    DialogTest::SetUp();
    SetSetting("AccessCode", FormatAccessCodeRecord(MakeAccessCodeRecord(kAccessCode)));
    m_pcsAddress = UniqueLoopbackAddress(1);
    // The process id keeps test processes that run side by side, including the children of death
    // tests, out of each other's folders.
    m_folder =
        std::filesystem::temp_directory_path() / ("kestrel-firmware-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    // The service record of the window's updates stays in the test's own folder.
    ::setenv("XDG_STATE_HOME", (m_folder / "state").c_str(), 1);
}

void FirmwareUpdateFixture::TearDown() {
    DialogTest::TearDown();
    m_pcs.reset();
    std::filesystem::remove_all(m_folder);
}

void FirmwareUpdateFixture::StartPcs(std::vector<std::string> options) {
    // The defaults go in front, so a test's own options follow them on the command line.
    options.insert(options.begin(),
                   {"--address", m_pcsAddress, "--access-code", kAccessCode, "--lifetime", "120"});
    m_pcs = std::make_unique<PcsSimProcess>(options);
}

void FirmwareUpdateFixture::OpenWindow(const std::vector<std::string>& localAddresses) {
    std::string list;
    for (const std::string& address : localAddresses)
        list += (list.empty() ? "" : ",") + address;
    UseLocalAddresses(list);
    SetSetting("PcsAddress", m_pcsAddress);
    OpenDialog();
}

void FirmwareUpdateFixture::StartServer() {
    Click("IDC_START_SERVER");
    // Checked first because back() on an empty list is undefined.
    ASSERT_FALSE(m_boxes.empty());
    ASSERT_EQ(m_boxes.back().text, Messages::ServerEstablished);
}

void FirmwareUpdateFixture::SendPassword(const std::string& typed) {
    TypePassword(typed);
    Click("IDC_SEND_PASSWORD");
}

void FirmwareUpdateFixture::SendPasswordUntilBox(const std::string& typed, const std::string& box) {
    SendPassword(typed);
    ASSERT_TRUE(WaitForBox(box, 15s)) << ::testing::PrintToString(BoxTexts());
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->IsAccessArmed(); }, 5s));
}

void FirmwareUpdateFixture::GrantAccess() {
    // Counted before the password goes out, so that a connection from an earlier grant can't
    // satisfy the last wait: with 1 already reported, it takes a second. This also means that
    // StartPcs must have run.
    const std::size_t connectedBefore = m_pcs->EventsNamed("firmware_connected").size();
    SendPassword(kAccessCode);
    ASSERT_TRUE(WaitForBox(Messages::PasswordSent, 15s)) << ::testing::PrintToString(BoxTexts());
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<std::string> lines = MessageLines();
            return std::find(lines.begin(), lines.end(), m_pcsAddress + Messages::ClientJoined) !=
                   lines.end();
        },
        5s))
        << ::testing::PrintToString(MessageLines());
    // The PCS's own end is up too: a reset before it is a failed connect there, not a cut stream.
    ASSERT_TRUE(WaitUntil(
        [&] { return m_pcs->EventsNamed("firmware_connected").size() > connectedBefore; }, 5s));
}

void FirmwareUpdateFixture::ConnectPcs(std::vector<std::string> pcsOptions) {
    StartPcs(std::move(pcsOptions));
    OpenWindow({UniqueLoopbackAddress(2)});
    StartServer();
    GrantAccess();
}

std::size_t FirmwareUpdateFixture::CountLines(const std::string& line) const {
    const std::vector<std::string> lines = MessageLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The size is both the file's name and the generator's seed, so the same size yields the same path
// and bytes again. A test that needs two different files must ask for two sizes.
std::filesystem::path FirmwareUpdateFixture::MakeFirmware(std::size_t size) {
    const std::filesystem::path file = m_folder / ("firmware-" + std::to_string(size) + ".bin");
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

void FirmwareUpdateFixture::ChooseFirmware(const std::filesystem::path& file) {
    m_fileChoice = file.string();
    Click("IDC_CHOOSE_FIRMWARE");
    // A file of some GiB takes a while to read for its digest.
    EXPECT_TRUE(WaitUntil([this] { return !m_dialog->IsReadingFirmware(); }, 300s));
}

std::string FirmwareUpdateFixture::Sha256Of(const std::filesystem::path& file) {
    return Sha256OfRepeated(file, 1);
}

std::string FirmwareUpdateFixture::Sha256OfRepeated(const std::filesystem::path& file, int copies) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is opened anew for each copy because hashing reads it to its end.
    for (int copy = 0; copy < copies; ++copy) {
        QFile input(QString::fromStdString(file.string()));
        // An empty string can't equal a real digest, which has 64 hex digits.
        if (!input.open(QIODevice::ReadOnly))
            return {};
        hash.addData(&input);
    }
    return hash.result().toHex().toStdString();
}

std::optional<PcsSimEvent> FirmwareUpdateFixture::WaitForFirmware(std::size_t bytes,
                                                                  const std::string& connection) {
    std::optional<PcsSimEvent> found;
    WaitUntil(
        [&] {
            // With a zero timeout each poll looks once and returns, which leaves the waiting to
            // WaitUntil and its 20 s limit. The byte count must match exactly; if no such event
            // comes, the result stays empty.
            found = m_pcs->WaitForEvent(
                [&](const PcsSimEvent& event) {
                    return event.Get("event") == "firmware" &&
                           event.Get("connection") == connection &&
                           event.Get("bytes") == std::to_string(bytes);
                },
                0ms);
            return found.has_value();
        },
        20s);
    return found;
}
