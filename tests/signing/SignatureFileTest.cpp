// A signature check speaks for FILE.minisig as it was read. Once that file is not the one read,
// the check no longer holds, whatever its verdict was, and the firmware is checked again before
// it goes out.
#include "FileText.h"
#include "MinisignSigner.h"
#include "RunEventLoop.h"
#include "signing/FirmwareSignature.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder with a vendor's key pair in it, and m_keys holds that vendor's key
// alone.
class SignatureFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("kestrel-signature-file-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Must come before the signer, which writes its keys below this folder; it clears what an
        // earlier process with the same id left behind.
        fs::remove_all(m_folder);
        m_vendor = std::make_unique<MinisignSigner>(m_folder / "vendor", "vendor");
        m_keys = {*ParseMinisignKey(ReadFileText(m_vendor->PublicKey())).value};
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path MakeFirmware(const std::string& name) const {
        const fs::path firmware = m_folder / name;
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned.
        std::ofstream(firmware, std::ios::binary) << std::string(200000, 'f');
        return firmware;
    }

    // As the window and kestrel-cli make it: the file read, then its signature checked.
    SignatureCheck Check(const fs::path& firmware, const std::vector<MinisignKey>& keys) const {
        FirmwareImage image(firmware.string());
        bool hashed = false;
        // Hashing finishes through the event loop, so the loop has to run before the result is
        // read and the signature checked.
        image.Hash([&](FirmwareReading reading, const std::string&) {
            hashed = reading == FirmwareReading::Hashed;
        });
        EXPECT_TRUE(RunEventLoopUntil([&] { return !image.IsHashing(); }, 20s));
        EXPECT_TRUE(hashed);
        return CheckFirmwareSignature(image, keys);
    }

    fs::path m_folder;
    std::unique_ptr<MinisignSigner> m_vendor;
    std::vector<MinisignKey> m_keys;
};

struct SignatureChange {
    const char* name;
    // Whether the vendor signs before the check: Verified is then expected, otherwise Unsigned.
    bool signedFirst;
    // Every change leaves a file of another size or another inode, so that no clock tick can
    // hide it.
    std::function<void(const MinisignSigner& vendor, const fs::path& scratch,
                       const fs::path& firmware)>
        change;
    bool unchanged;
};

TEST_F(SignatureFile, ACheckHoldsOnlyForTheSignatureItRead) {
    const std::vector<SignatureChange> cases{
        {"Untouched", true, [](const MinisignSigner&, const fs::path&, const fs::path&) {}, true},
        {"StillUnsigned", false, [](const MinisignSigner&, const fs::path&, const fs::path&) {},
         true},
        {"SignedByAStranger", true,
         [](const MinisignSigner&, const fs::path& scratch, const fs::path& firmware) {
             // Overwrites the vendor's signature with one by a key made on the spot, in a folder
             // of its own so that the vendor's keys stay.
             MinisignSigner(scratch / "stranger", "stranger").Sign(firmware, "a stranger's");
         },
         false},
        {"SignedAgainWithAnotherComment", true,
         [](const MinisignSigner& vendor, const fs::path&, const fs::path& firmware) {
             // The same key signs the same firmware again; the longer comment gives the signature
             // file another size.
             vendor.Sign(firmware, "2.4.1, withdrawn");
         },
         false},
        {"ReplacedWithItsOldTimes", true,
         [](const MinisignSigner&, const fs::path& scratch, const fs::path& firmware) {
             const fs::path signature = firmware.string() + ".minisig";
             const fs::path edited = scratch / "edited.minisig";
             std::string text = ReadFileText(signature);
             // Both versions are five characters, so the size stays the same. The write time is
             // copied as well, which leaves the new inode from the rename to give the replacement
             // away.
             text.replace(text.find("2.4.1"), 5, "2.4.2");
             std::ofstream(edited, std::ios::binary) << text;
             // Comes after the stream has closed, since writing would set the time anew.
             fs::last_write_time(edited, fs::last_write_time(signature));
             fs::rename(edited, signature);
         },
         false},
        {"Removed", true,
         [](const MinisignSigner&, const fs::path&, const fs::path& firmware) {
             fs::remove(firmware.string() + ".minisig");
         },
         false},
        {"SignedWhenItWasNot", false,
         [](const MinisignSigner& vendor, const fs::path&, const fs::path& firmware) {
             vendor.Sign(firmware, "2.4.1");
         },
         false},
    };
    for (const SignatureChange& each : cases) {
        SCOPED_TRACE(each.name);
        // A name per case, so no signature from an earlier case lies beside this firmware.
        const fs::path firmware = MakeFirmware(std::string(each.name) + ".bin");
        if (each.signedFirst)
            m_vendor->Sign(firmware, "2.4.1");
        const SignatureCheck check = Check(firmware, m_keys);
        ASSERT_EQ(check.state,
                  each.signedFirst ? SignatureState::Verified : SignatureState::Unsigned);
        // The change falls between the check and the question, and the check itself is not made
        // again.
        each.change(*m_vendor, m_folder, firmware);
        EXPECT_EQ(SignatureFileUnchanged(check), each.unchanged);
    }
}

// Without a trusted key no signature is read, so there is none to have changed.
TEST_F(SignatureFile, ACheckWithoutKeysLooksAtNoSignature) {
    const fs::path firmware = MakeFirmware("firmware.bin");
    const SignatureCheck check = Check(firmware, {});
    ASSERT_EQ(check.state, SignatureState::NoTrustedKey);
    // A signature appears after the check, yet the answer stays true, unlike in
    // SignedWhenItWasNot, where a key was trusted.
    m_vendor->Sign(firmware, "2.4.1");
    EXPECT_TRUE(SignatureFileUnchanged(check));
}

} // namespace
