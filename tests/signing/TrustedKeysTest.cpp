// The trusted key folders: a key file anyone but its owner could have written is refused, as
// the settings file is, and so is a folder others may write to.
#include "signing/TrustedKeys.h"
#include "MinisignSigner.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TrustedKeyFolders : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("kestrel-keys-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(Keys());
        fs::permissions(Keys(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        m_signer = std::make_unique<MinisignSigner>(m_folder / "made", "vendor");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Keys() const { return m_folder / "keys"; }
    fs::path Install(const std::string& name) const {
        const fs::path path = Keys() / name;
        fs::copy_file(m_signer->PublicKey(), path);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read);
        return path;
    }
    TrustedKeys Load(bool system = false) const {
        return LoadTrustedKeys({{Keys().string(), system}});
    }

    fs::path m_folder;
    std::unique_ptr<MinisignSigner> m_signer;
};

struct RefusalCase {
    const char* name;
    std::function<void(const fs::path& installed)> spoil;
    KeyRefusal refusal;
};

TEST_F(TrustedKeyFolders, KeyFilesOthersCouldChangeAreRefused) {
    const std::vector<RefusalCase> cases{
        {"WritableByOthers",
         [](const fs::path& key) {
             fs::permissions(key, fs::perms::others_write, fs::perm_options::add);
         },
         KeyRefusal::WritableByOthers},
        {"WritableByTheGroup",
         [](const fs::path& key) {
             fs::permissions(key, fs::perms::group_write, fs::perm_options::add);
         },
         KeyRefusal::WritableByOthers},
        {"SymbolicLink",
         [](const fs::path& key) {
             fs::rename(key, key.string() + ".target");
             fs::create_symlink(key.string() + ".target", key);
         },
         KeyRefusal::Symlink},
        {"Folder",
         [](const fs::path& key) {
             fs::remove(key);
             fs::create_directory(key);
         },
         KeyRefusal::NotRegular},
        {"NotAKey", [](const fs::path& key) { fs::resize_file(key, 20); }, KeyRefusal::NotAKey},
    };
    for (const RefusalCase& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path key = Install("vendor.pub");
        each.spoil(key);
        const TrustedKeys keys = Load();
        EXPECT_FALSE(keys.Any());
        ASSERT_EQ(keys.refused.size(), 1u);
        EXPECT_EQ(keys.refused.front().path, key.string());
        EXPECT_EQ(keys.refused.front().refusal, each.refusal);
        fs::remove_all(key);
        fs::remove(key.string() + ".target");
    }
}

TEST_F(TrustedKeyFolders, OnlyPubFilesOfTheOwnerAreKeys) {
    Install("vendor.pub");
    Install("vendor.pub.old");
    const TrustedKeys keys = Load();
    ASSERT_EQ(keys.files.size(), 1u);
    EXPECT_EQ(keys.files.front().path, (Keys() / "vendor.pub").string());
    EXPECT_EQ(MinisignKeyIdText(keys.files.front().key.id), m_signer->KeyId());
    EXPECT_TRUE(keys.refused.empty());
}

TEST_F(TrustedKeyFolders, AFolderOthersMayWriteHoldsNoKey) {
    Install("vendor.pub");
    fs::permissions(Keys(), fs::perms::others_write, fs::perm_options::add);
    const TrustedKeys keys = Load(true);
    EXPECT_FALSE(keys.Any());
    ASSERT_EQ(keys.refused.size(), 1u);
    EXPECT_EQ(keys.refused.front().path, Keys().string());
}

} // namespace
