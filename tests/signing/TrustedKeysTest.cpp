// The trusted key folders: a key file anyone but its owner could have written is refused, as
// the settings file is, and so is a folder others may write to. The user's folder is found by
// the settings file's own rule.
#include "signing/TrustedKeys.h"
#include "MinisignSigner.h"
#include "TrustedKeyInstall.h"
#include "platform/Profile.h"

#include <cstdlib>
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
        // The pair is made outside the keys folder, so loading sees just what a test installs.
        m_signer = std::make_unique<MinisignSigner>(m_folder / "made", "vendor");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Keys() const { return m_folder / "keys"; }
    fs::path Install(const std::string& name) const {
        return InstallTrustedKey(*m_signer, Keys(), name);
    }
    // Looks in this one folder, so keys installed on the machine cannot affect the result.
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
    // A group's write permission is reported under the same fault as everyone's. The link points
    // to a good key whose new name does not end in .pub, so the link itself is refused and the
    // target adds no second entry. Cutting the file to 20 bytes ends it inside its comment line,
    // with no key left.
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
        // Clears the path for the next case: remove_all also takes a directory, and on a link it
        // removes the link and not its target. The target needs its own removal, which does
        // nothing in the other cases.
        fs::remove_all(key);
        fs::remove(key.string() + ".target");
    }
}

TEST_F(TrustedKeyFolders, OnlyPubFilesOfTheOwnerAreKeys) {
    Install("vendor.pub");
    // A .pub in the middle of the name is not enough, and such a file is passed over without a
    // refusal.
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
    // Loaded as a system folder, to show that this mark does not excuse the permissions. The key
    // file inside is still good, and the single refusal names the folder.
    const TrustedKeys keys = Load(true);
    EXPECT_FALSE(keys.Any());
    ASSERT_EQ(keys.refused.size(), 1u);
    EXPECT_EQ(keys.refused.front().path, Keys().string());
}

// Puts the variables back as they were, set or not.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::vector<std::string> names) {
        for (std::string& name : names) {
            // Read before the name is moved away in the next statement. The value is copied there,
            // because a later setenv may invalidate the pointer getenv returned.
            const char* value = std::getenv(name.c_str());
            m_saved.emplace_back(std::move(name),
                                 value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~SavedEnvironment() {
        for (const auto& [name, value] : m_saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    // A copy would restore the variables a second time, perhaps over newer values.
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

struct ConfigHomeCase {
    const char* name;
    const char* configHome; // null: unset
    const char* folder;
};

// The user's keys sit beside the settings file, in the folder the same rule finds.
TEST(UserKeyFolder, IsInTheSettingsFolder) {
    // Saved before the first setenv, and restored even when an assertion leaves the test early.
    const SavedEnvironment saved({"HOME", "XDG_CONFIG_HOME"});
    ::setenv("HOME", "/home/engineer", 1);
    // The XDG rule takes only an absolute path: config and the empty string are ignored like an
    // unset variable, and .config under HOME is used instead.
    const std::vector<ConfigHomeCase> cases{
        {"Absolute", "/srv/config", "/srv/config/Kestrel"},
        {"Relative", "config", "/home/engineer/.config/Kestrel"},
        {"Empty", "", "/home/engineer/.config/Kestrel"},
        {"Unset", nullptr, "/home/engineer/.config/Kestrel"},
    };
    for (const ConfigHomeCase& each : cases) {
        SCOPED_TRACE(each.name);
        if (each.configHome)
            ::setenv("XDG_CONFIG_HOME", each.configHome, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        const std::string folder = each.folder;
        EXPECT_EQ(UserSettingsFolder(), folder);
        EXPECT_EQ(ProfileFilePath(), folder + "/kestrel.ini");
        // The leading :: picks the function; without it the name finds the fixture class of this
        // namespace.
        const std::vector<TrustedKeyFolder> folders = ::TrustedKeyFolders();
        ASSERT_EQ(folders.size(), 2u);
        // The user's folder is the last of the two.
        EXPECT_EQ(folders.back().path, folder + "/trusted-keys");
        EXPECT_FALSE(folders.back().system);
    }
}

} // namespace
