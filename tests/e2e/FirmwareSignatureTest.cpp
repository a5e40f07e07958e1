// The window with a trusted key installed: "Choose firmware" shows the signer of a signed file,
// and a file the key refuses is said in a box and held back until the engineer says, in a
// second box, to send it all the same.
#include "FirmwareUpdateFixture.h"
#include "FlatJson.h"
#include "MinisignSigner.h"
#include "TrustedKeyInstall.h"

#include "platform/Profile.h"
#include "res/Messages.h"

#include <fstream>
#include <functional>
#include <iterator>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class FirmwareSignature : public FirmwareUpdateFixture {
protected:
    void SetUp() override {
        FirmwareUpdateFixture::SetUp();
        m_vendor = std::make_unique<MinisignSigner>(m_folder / "vendor", "vendor");
        InstallTrustedKey(*m_vendor, Keys());
    }
    void TearDown() override {
        fs::remove_all(Keys());
        FirmwareUpdateFixture::TearDown();
    }

    static fs::path Keys() { return UserSettingsFolder() + "/trusted-keys"; }
    std::string DigestLine(const fs::path& file, const std::string& signature) {
        return file.filename().string() + ": " + std::to_string(fs::file_size(file)) +
               " bytes, SHA-256 " + Sha256Of(file) + ", " + signature;
    }
    std::map<std::string, std::string> LastRecord() const {
        std::ifstream journal(m_folder / "state" / "Kestrel" / "journal.jsonl");
        std::string line, last;
        while (std::getline(journal, line))
            last = line;
        return ParseFlatJsonObject(last);
    }

    std::unique_ptr<MinisignSigner> m_vendor;
};

TEST_F(FirmwareSignature, ASignedFileShowsItsSignerAndIsSent) {
    ConnectPcs();
    const fs::path firmware = MakeFirmware(80000);
    m_vendor->Sign(firmware, "MVQ417 2.4.1 qualified");
    const std::size_t boxesBefore = BoxTexts().size();
    ChooseFirmware(firmware);
    EXPECT_TRUE(WaitForLine(
        DigestLine(firmware, "signed by key " + m_vendor->KeyId() + ": MVQ417 2.4.1 qualified"),
        20s));
    EXPECT_EQ(BoxTexts().size(), boxesBefore) << ::testing::PrintToString(BoxTexts());
    UpdateNow();
    const std::optional<PcsSimEvent> received = WaitForFirmware(80000);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    EXPECT_EQ(LastRecord().at("signer_key"), m_vendor->KeyId());
    EXPECT_EQ(LastRecord().at("trusted_comment"), "MVQ417 2.4.1 qualified");
}

TEST_F(FirmwareSignature, AnUnsignedFileIsHeldBackUntilTheEngineerSaysToSendIt) {
    ConnectPcs();
    const fs::path firmware = MakeFirmware(30000);
    const std::size_t boxesBefore = BoxTexts().size();
    ChooseFirmware(firmware);
    const std::string why = Messages::FirmwareSignatureRefused +
                            std::string("the firmware is not signed: there is no ") +
                            firmware.string() + ".minisig";
    const std::vector<std::string> boxes = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                       boxes.end()),
              (std::vector<std::string>{why, Messages::SendUnsignedQuestion}));
    EXPECT_FALSE(IsEnabled("IDC_UPDATE_NOW"));
    m_questionAnswer = IDYES;
    ChooseFirmware(firmware);
    ASSERT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    UpdateNow();
    ASSERT_TRUE(WaitForFirmware(30000));
    EXPECT_NE(LastRecord().at("sent_unsigned").find("not signed"), std::string::npos);
}

// Read again at "UPDATE NOW" because it changed: checked again, refused, and nothing goes out.
TEST_F(FirmwareSignature, ASignedFileChangedAfterItWasChosenIsRefused) {
    ConnectPcs();
    const fs::path firmware = MakeFirmware(50000);
    m_vendor->Sign(firmware, "2.4.1");
    const std::size_t boxesBefore = BoxTexts().size();
    ChooseFirmware(firmware);
    ASSERT_EQ(BoxTexts().size(), boxesBefore);
    std::ofstream(firmware, std::ios::binary | std::ios::trunc) << std::string(50000, 'y');
    Click("IDC_UPDATE_NOW");
    ASSERT_TRUE(WaitForBox(Messages::SendUnsignedQuestion, 20s));
    EXPECT_NE(BoxTexts().at(boxesBefore).find("does not match the firmware file"),
              std::string::npos);
    EXPECT_FALSE(IsEnabled("IDC_UPDATE_NOW"));
    // Everything the PCS saw comes before its register dump.
    m_pcs->Stop();
    EXPECT_TRUE(m_pcs->EventsNamed("firmware").empty());
    for (const PcsSimEvent& closed : m_pcs->EventsNamed("firmware_closed"))
        EXPECT_EQ(closed.Get("bytes"), "0");
}

struct SignatureChange {
    const char* name;
    // Leaves FILE.minisig of another size or gone, so that no clock tick can hide the change.
    std::function<void(const fs::path& scratch, const fs::path& firmware)> change;
    const char* reason;
};

// Only the signature beside the file changed after it was chosen: at "UPDATE NOW" the file is
// read and checked again, refused, and nothing goes out.
TEST_F(FirmwareSignature, ASignatureChangedAfterTheFileWasChosenIsRefused) {
    const std::vector<SignatureChange> cases{
        {"SignedByAStranger",
         [](const fs::path& scratch, const fs::path& firmware) {
             MinisignSigner(scratch / "stranger", "stranger").Sign(firmware, "signed elsewhere");
         },
         "which is not a trusted key"},
        {"TrustedCommentEdited",
         [](const fs::path&, const fs::path& firmware) {
             const fs::path signature = firmware.string() + ".minisig";
             std::ifstream input(signature, std::ios::binary);
             std::string text((std::istreambuf_iterator<char>(input)), {});
             input.close();
             text.replace(text.find("2.4.1"), 5, "2.4.10");
             std::ofstream(signature, std::ios::binary | std::ios::trunc) << text;
         },
         "was changed after it was signed"},
        {"Removed",
         [](const fs::path&, const fs::path& firmware) {
             fs::remove(firmware.string() + ".minisig");
         },
         "the firmware is not signed"},
    };
    ConnectPcs();
    std::size_t size = 50000;
    for (const SignatureChange& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path firmware = MakeFirmware(++size);
        m_vendor->Sign(firmware, "2.4.1");
        const std::size_t boxesBefore = BoxTexts().size();
        ChooseFirmware(firmware);
        ASSERT_EQ(BoxTexts().size(), boxesBefore);
        each.change(m_folder, firmware);
        Click("IDC_UPDATE_NOW");
        // The refusal, then the question, answered No.
        ASSERT_TRUE(WaitUntil([&] { return BoxTexts().size() == boxesBefore + 2; }, 20s))
            << ::testing::PrintToString(BoxTexts());
        const std::vector<std::string> boxes = BoxTexts();
        EXPECT_NE(boxes[boxesBefore].find(each.reason), std::string::npos) << boxes[boxesBefore];
        EXPECT_EQ(boxes[boxesBefore + 1], Messages::SendUnsignedQuestion);
        EXPECT_FALSE(IsEnabled("IDC_UPDATE_NOW"));
    }
    // Everything the PCS saw comes before its register dump.
    m_pcs->Stop();
    EXPECT_TRUE(m_pcs->EventsNamed("firmware").empty());
    for (const PcsSimEvent& closed : m_pcs->EventsNamed("firmware_closed"))
        EXPECT_EQ(closed.Get("bytes"), "0");
}

} // namespace
