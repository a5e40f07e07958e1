/*
 * Copies a signer's public key into place and sets the modes explicitly, so that neither the umask
 * nor the source file's mode decides them: 0755 for the folder, even one that existed before, and
 * 0644 for the key.
 */
#include "TrustedKeyInstall.h"

namespace fs = std::filesystem;

fs::path InstallTrustedKey(const MinisignSigner& signer, const fs::path& folder,
                           const std::string& name) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path installed =
        folder / (name.empty() ? signer.PublicKey().filename() : fs::path(name));
    fs::copy_file(signer.PublicKey(), installed, fs::copy_options::overwrite_existing);
    fs::permissions(installed, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read);
    return installed;
}
