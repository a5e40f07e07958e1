// kestrel-cli update with trusted keys installed: keys and signatures made by minisign itself.
// A signed file goes out with its signer named; a file the keys refuse reaches no PCS unless
// --allow-unsigned says so, and the record keeps the signer or the choice.
#include "CliFixture.h"
#include "FileText.h"
#include "FlatJson.h"
#include "MinisignSigner.h"
#include "TrustedKeyInstall.h"

#include <fstream>
#include <functional>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Runs the command-line program against a simulated PCS and checks exit status, output, received
// bytes and journal against each other. SetUp installs one vendor key, so each test starts with
// signatures required. The sending tests start the simulator, make the firmware, run the update,
// wait for the simulator's hash and then read the newest journal record. The refusal test spoils
// the firmware or its signature first and looks for the absence of any connection. The key listing
// needs no simulator, only the two key folders.
void Overwrite(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class CliSignature : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        m_vendor = std::make_unique<MinisignSigner>(m_folder / "vendor", "vendor");
        InstallTrustedKey(*m_vendor, UserKeys());
    }

    fs::path UserKeys() const { return m_folder / "config" / "Kestrel" / "trusted-keys"; }
    fs::path SystemKeys() const { return m_folder / "system-keys"; }

    // `more` goes in right after the subcommand, giving for example: update --allow-unsigned
    // <address> <firmware>. The access code is fed as one line of input.
    CliRun Update(const fs::path& firmware, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"update", m_pcsAddress, firmware.string()};
        arguments.insert(arguments.begin() + 1, more.begin(), more.end());
        return RunCli(arguments, kAccessCode + "\n");
    }

    // The firmware's bytes as the simulated PCS counted them.
    void ExpectReceived(const fs::path& firmware) {
        // A "firmware" event counts only once its byte count equals the file size, so partial
        // counts are passed over. "firmware_closed" ends the wait whatever was received, and the
        // hash below then tells a short transfer from a whole one.
        const auto received = m_pcs->WaitForEvent(
            [&](const PcsSimEvent& event) {
                return event.Get("event") == "firmware_closed" ||
                       (event.Get("event") == "firmware" &&
                        event.Get("bytes") == std::to_string(fs::file_size(firmware)));
            },
            20s);
        // Leaves this helper only: the calling test goes on to its next line.
        ASSERT_TRUE(received);
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    }

    // The record's last line, as flat fields.
    std::map<std::string, std::string> LastRecord() const {
        std::ifstream journal(m_folder / "state" / "Kestrel" / "journal.jsonl");
        std::string line, last;
        // getline gives no extra empty line after a final newline, so `last` holds the newest
        // record. A missing journal leaves it empty.
        while (std::getline(journal, line))
            last = line;
        return ParseFlatJsonObject(last);
    }

    std::unique_ptr<MinisignSigner> m_vendor;
};

TEST_F(CliSignature, SignedFileIsSentWithItsSignerShownAndRecorded) {
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "prehashed");
        StartPcs();
        const fs::path firmware = MakeFirmware(legacy ? 70000 : 300000);
        const std::string comment = "MVQ417 firmware 2.4.1, released by the plant office";
        m_vendor->Sign(firmware, comment, legacy);
        const CliRun run = Update(firmware);
        ASSERT_EQ(run.status, 0) << run.errorText;
        // Guards front() below, which is undefined on an empty list.
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.front(), firmware.string() + ": " +
                                         std::to_string(fs::file_size(firmware)) +
                                         " bytes, sha256 " + Sha256Of(firmware) +
                                         ", signed by key " + m_vendor->KeyId() + ": " + comment);
        ExpectReceived(firmware);
        const auto record = LastRecord();
        EXPECT_EQ(record.at("signer_key"), m_vendor->KeyId());
        EXPECT_EQ(record.at("trusted_comment"), comment);
        // count, because at() would throw for a field that is rightly absent.
        EXPECT_EQ(record.count("sent_unsigned"), 0u);
        // The next pass starts its own simulator and must not find this one's events.
        m_pcs.reset();
    }
}

struct RefusalCase {
    const char* name;
    // Signs and spoils the firmware as the case says; `scratch` is a folder of the test's own.
    std::function<void(const MinisignSigner& vendor, const fs::path& scratch,
                       const fs::path& firmware)>
        spoil;
    // A fragment looked for in the error text, not the whole message.
    const char* reason;
};

TEST_F(CliSignature, RefusedFileReachesNoPcs) {
    const std::vector<RefusalCase> cases{
        {"OneChangedByte",
         [](const MinisignSigner& vendor, const fs::path&, const fs::path& firmware) {
             vendor.Sign(firmware, "signed");
             std::string bytes = ReadFileText(firmware);
             // Flips the lowest bit of the middle byte, index 25000 of 50000. The XOR is certain
             // to change the byte, and the size stays the same.
             bytes[bytes.size() / 2] ^= 0x01;
             Overwrite(firmware, bytes);
         },
         "does not match the firmware file"},
        {"WrongKey",
         [](const MinisignSigner&, const fs::path& scratch, const fs::path& firmware) {
             // The signature itself is genuine, but this key is never installed in a trusted
             // folder.
             MinisignSigner(scratch / "stranger", "stranger").Sign(firmware, "signed");
         },
         "which is not a trusted key"},
        {"NoSignature", [](const MinisignSigner&, const fs::path&, const fs::path&) {},
         "the firmware is not signed"},
        {"DamagedTrustedComment",
         [](const MinisignSigner& vendor, const fs::path&, const fs::path& firmware) {
             vendor.Sign(firmware, "version 2.4.1");
             const fs::path signature = firmware.string() + ".minisig";
             std::string text = ReadFileText(signature);
             // Same length, and only the comment differs: minisign covers the trusted comment with
             // a second signature, so the firmware's own still matches. If the text were not
             // found, replace would throw.
             text.replace(text.find("2.4.1"), 5, "2.4.2");
             Overwrite(signature, text);
         },
         "was changed after it was signed"},
        {"NotASignature",
         [](const MinisignSigner&, const fs::path&, const fs::path& firmware) {
             Overwrite(firmware.string() + ".minisig", "untrusted comment: x\nnot base64!\n");
         },
         "is not a minisign signature"},
    };
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        StartPcs();
        const fs::path firmware = MakeFirmware(50000);
        // A signature left at this path by an earlier case would give NoSignature a different
        // refusal. With no such file, remove just returns false.
        fs::remove(firmware.string() + ".minisig");
        refusal.spoil(*m_vendor, m_folder, firmware);
        const CliRun run = Update(firmware);
        EXPECT_EQ(run.status, 2) << run.errorText;
        EXPECT_NE(run.errorText.find(refusal.reason), std::string::npos) << run.errorText;
        // The register dump comes after everything the PCS saw: no connection came before it.
        StopAndReadRegisters();
        EXPECT_TRUE(m_pcs->EventsNamed("connection").empty());
        m_pcs.reset();
    }
}

TEST_F(CliSignature, AllowUnsignedSendsAndTheRecordSaysSo) {
    StartPcs();
    const fs::path firmware = MakeFirmware(40000);
    const CliRun run = Update(firmware, {"--allow-unsigned"});
    ASSERT_EQ(run.status, 0) << run.errorText;
    EXPECT_NE(run.errorText.find("--allow-unsigned"), std::string::npos) << run.errorText;
    ExpectReceived(firmware);
    const auto record = LastRecord();
    // The field holds the reason the file counted as unsigned, not a mere flag.
    EXPECT_NE(record.at("sent_unsigned").find("not signed"), std::string::npos);
    EXPECT_EQ(record.count("signer_key"), 0u);
}

TEST_F(CliSignature, KeysListsEachKeyAndEachRefusedFile) {
    const MinisignSigner office(m_folder / "office", "office");
    InstallTrustedKey(office, SystemKeys());
    const fs::path loose =
        InstallTrustedKey(MinisignSigner(m_folder / "loose", "loose"), SystemKeys());
    // The key is otherwise good, so its mode alone must cause the refusal.
    fs::permissions(loose, fs::perms::others_write, fs::perm_options::add);
    const fs::path damaged = SystemKeys() / "damaged.pub";
    // Well-formed base64, but four characters with one pad make only two bytes, far short of a
    // public key.
    Overwrite(damaged, "untrusted comment: minisign public key\nRWQ=\n");
    // Replaces the whole mode, so that whatever the umask, the content is the cause of refusal.
    fs::permissions(damaged, fs::perms::owner_read | fs::perms::owner_write);
    const CliRun run = RunCli({"keys"});
    // Refused key files are reported without failing the listing.
    EXPECT_EQ(run.status, 0) << run.errorText;
    // Whole-list equality also fixes the order, system folder before user folder, and keeps
    // refused files out of the output.
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             office.KeyId() + "  " + (SystemKeys() / "office.pub").string(),
                             m_vendor->KeyId() + "  " + (UserKeys() / "vendor.pub").string()}));
    EXPECT_NE(run.errorText.find(damaged.string() +
                                 ": refused, not a minisign public key: a line holds the wrong "
                                 "number of bytes"),
              std::string::npos)
        << run.errorText;
    EXPECT_NE(run.errorText.find(loose.string() + ": refused, writable by others than its owner"),
              std::string::npos)
        << run.errorText;
}

} // namespace
