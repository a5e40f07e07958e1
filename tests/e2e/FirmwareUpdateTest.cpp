// A whole firmware update through the main window against a simulated PCS.
#include "FirmwareUpdateFixture.h"

#include "UniqueLoopbackAddress.h"
#include "modbus/AdapterCursor.h"
#include "res/Messages.h"

#include <QTimer>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

class FirmwareUpdate : public FirmwareUpdateFixture {};

class FirmwareSizes : public FirmwareUpdate, public ::testing::WithParamInterface<std::size_t> {};

// Success is checked at both ends: the window's last messages and controls, then the digest the
// simulator reports for what it received.
TEST_P(FirmwareSizes, ThePcsReceivesTheFileByteForByte) {
    StartPcs();
    OpenWindow({UniqueLoopbackAddress(2)});
    StartServer();
    GrantAccess();
    const std::filesystem::path firmware = MakeFirmware(GetParam());
    ChooseFirmware(firmware);
    ASSERT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    UpdateNow();
    const std::vector<std::string> lines = MessageLines();
    // Guards the index below: with a single line, size() - 2 would wrap round to a huge unsigned
    // value.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], Messages::FirmwareSent);
    EXPECT_EQ(lines.back(), Messages::WaitForHmi);
    EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    EXPECT_EQ(Window()->findChild<QWidget*>("IDC_UPDATE_PROGRESS"), nullptr);
    const std::optional<PcsSimEvent> received = WaitForFirmware(GetParam());
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

// One byte is the smallest file with content, 4096 and 4097 lie on and just past a 4 KiB boundary,
// and the last is 768 times 4096 bytes plus 123, so a long transfer also ends on a partial block.
INSTANTIATE_TEST_SUITE_P(Sizes, FirmwareSizes,
                         ::testing::Values(std::size_t{1}, std::size_t{4096}, std::size_t{4097},
                                           std::size_t{3 * 1024 * 1024 + 123}));

// Another program changes the firmware file while it is being sent.
struct FileChange {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(const std::filesystem::path&)> apply;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// raw bytes.
void PrintTo(const FileChange& change, std::ostream* out) {
    *out << change.name;
}

// One repeated byte, unlike the pseudo-random content from MakeFirmware, so the content differs
// even where the size stays the same.
std::string OtherBytes(std::size_t size) {
    return std::string(size, '\x5A');
}

// The cases differ in what stays the same: the first keeps the file and its size, the second keeps
// the file but doubles its size, and the third keeps path and size but puts another file there.
const FileChange kFileChanges[] = {
    {"RewrittenInPlace",
     [](const std::filesystem::path& file) {
         // Opening for both reading and writing doesn't truncate, so the size read afterwards is
         // still the full one. With out alone the file would be emptied first and nothing would be
         // written.
         std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)
             << OtherBytes(std::filesystem::file_size(file));
     }},
    {"RewrittenLonger",
     [](const std::filesystem::path& file) {
         // Measured before the open empties the file.
         const std::string longer = OtherBytes(std::filesystem::file_size(file) * 2);
         std::ofstream(file, std::ios::binary) << longer;
     }},
    {"ReplacedByRename",
     [](const std::filesystem::path& file) {
         // Written beside the original so that the rename stays within one file system. A handle
         // already open on the old file goes on reading the old bytes, while the path leads to the
         // new ones.
         std::filesystem::path next = file;
         next += ".next";
         std::ofstream(next, std::ios::binary) << OtherBytes(std::filesystem::file_size(file));
         std::filesystem::rename(next, file);
     }},
};

class ChangedFirmware : public FirmwareUpdate, public ::testing::WithParamInterface<FileChange> {};

TEST_P(ChangedFirmware, IsReportedAsATransferErrorInsteadOfSuccess) {
    ConnectPcs();
    const std::filesystem::path firmware = MakeFirmware(3 * 1024 * 1024);
    // A firmware file is not written moments before it is sent; a change then shows in its time.
    std::filesystem::last_write_time(firmware, std::filesystem::last_write_time(firmware) -
                                                   std::chrono::hours(1));
    ChooseFirmware(firmware);
    bool changed = false;
    // Applied at the first message the transfer handles, once it runs with the file open.
    std::function<void()> changeOnceRunning = [&] {
        // The progress widget marks a running transfer. Until it exists, the function queues
        // itself again, and since it captures itself and the locals by reference, they must
        // outlive the pending timer.
        if (!Window()->findChild<QWidget*>("IDC_UPDATE_PROGRESS")) {
            QTimer::singleShot(0, Window(), changeOnceRunning);
            return;
        }
        GetParam().apply(firmware);
        changed = true;
    };
    // Queued before UpdateNow because that call returns only after the transfer; the timer fires
    // from the event loop running meanwhile.
    QTimer::singleShot(0, Window(), changeOnceRunning);
    UpdateNow();
    // Without this, an error with some other cause could pass for the detection of the change.
    ASSERT_TRUE(changed);
    EXPECT_EQ(BoxTexts().back(), Messages::TransferError) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 0u);
    EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedFirmware, ::testing::ValuesIn(kFileChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Counterpart to ChangedFirmware, which sets the time back in the same way: the old time alone
// must not cause a transfer error, so the errors there come from the change itself.
TEST_F(FirmwareUpdate, AnUnchangedFileWithAnOldTimeIsStillSent) {
    ConnectPcs();
    const std::filesystem::path firmware = MakeFirmware(100000);
    std::filesystem::last_write_time(firmware, std::filesystem::last_write_time(firmware) -
                                                   std::chrono::hours(1));
    ChooseFirmware(firmware);
    UpdateNow();
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u);
}

// Neither can be read like a file: opening a FIFO for reading normally blocks until a writer
// comes, and /dev/zero has no end. ChooseFirmware's wait also shows that reading for the digest
// finishes on both.
TEST_F(FirmwareUpdate, AFifoOrADeviceChosenAsFirmwareShowsTheFileErrorAndSendsNothing) {
    ConnectPcs();
    const std::filesystem::path fifo = m_folder / "firmware.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path device = m_folder / "firmware.dev";
    // Reached through a link, so the file type has to be judged by the target, while the error
    // names the chosen path and not /dev/zero.
    std::filesystem::create_symlink("/dev/zero", device);
    for (const std::filesystem::path& chosen : {fifo, device}) {
        ChooseFirmware(chosen);
        UpdateNow();
        EXPECT_EQ(BoxTexts().back(), chosen.string() + ": not a regular file");
        EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    }
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 0u);
}

TEST_F(FirmwareUpdate, FirstAddressThatReachesThePcsIsAnnouncedAsNormal) {
    StartPcs();
    const std::string first = UniqueLoopbackAddress(2);
    OpenWindow({first, UniqueLoopbackAddress(3)});
    StartServer();
    GrantAccess();
    // Comparing the whole list also proves that no other box appeared, such as one about moving
    // the server.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::ServerIpNormal,
                                        Messages::PasswordSent}));
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), first);
    EXPECT_TRUE(IsEnabled("IDC_CHOOSE_FIRMWARE"));
    const std::vector<std::string> lines = MessageLines();
    EXPECT_EQ(lines.front(), "*********" + first);
    const auto access = m_pcs->WaitForEvent("access", 1s);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("address"), first);
    EXPECT_EQ(access->Get("accepted"), "true");
}

TEST_F(FirmwareUpdate, ServerMovesToTheSecondAddressWhenTheFirstReachesAnotherDevice) {
    // The first address's text is longer than the second's: nothing of it may remain.
    const std::string first = UniqueLoopbackAddress(200);
    const std::string second = UniqueLoopbackAddress(5);
    // The simulator gives this other identity only to requests from the first address; the second
    // gets the usual one and so becomes the server's address.
    StartPcs({"--identity-for", first + "=XYZ999"});
    OpenWindow({first, second});
    StartServer();
    GrantAccess();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::ServerReinstituted,
                                        Messages::ServerIpCheckSuccess, Messages::PasswordSent}));
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), second);
    EXPECT_EQ(MessageLines().front(), "*********" + second);
    const auto access = m_pcs->WaitForEvent("access", 1s);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("address"), second);
}

TEST_F(FirmwareUpdate, ASecondUpdateSendsTheWholeFileAgainFromItsFirstByte) {
    ConnectPcs();
    const std::size_t size = 100 * 1024 + 3;
    const std::filesystem::path firmware = MakeFirmware(size);
    ChooseFirmware(firmware);
    UpdateNow();
    // The first update must have arrived in full before access is given again and a new connection
    // takes over.
    ASSERT_TRUE(WaitForFirmware(size));
    // Access given again: the PCS connects back anew and that connection gets the next update.
    ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(kAccessCode, Messages::PasswordSent));
    ASSERT_TRUE(
        WaitUntil([&] { return CountLines(m_pcsAddress + Messages::ClientJoined) == 2; }, 5s));
    // No file is chosen in between, so this sends the earlier choice again.
    UpdateNow();
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 2u);
    // Both updates have the same byte count, so without the connection number the first one's
    // event would match here.
    const std::optional<PcsSimEvent> received = WaitForFirmware(size, "2");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

// The size is 2147487745 bytes, 4098 more than a signed 32-bit integer can hold.
TEST_F(FirmwareUpdate, AFileOf2GiBOrMoreIsSentWhole) {
    // Beyond what 32 bits count; sparse, so it costs no disk. The PCS counts the bytes.
    constexpr std::uint64_t kSize = (std::uint64_t{1} << 31) + 4097;
    // The reporting step equals the file's size, so a report of that many bytes is due just when
    // the whole file is in.
    ConnectPcs({"--discard", "--report-every", std::to_string(kSize)});
    const std::filesystem::path firmware = m_folder / "large-firmware.bin";
    std::ofstream(firmware, std::ios::binary).close();
    // Needs the empty file created above, since it can't resize a missing one; the added range
    // reads as zeros.
    std::filesystem::resize_file(firmware, kSize);
    ChooseFirmware(firmware);
    UpdateNow();
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(WaitForFirmware(kSize));
}

} // namespace
