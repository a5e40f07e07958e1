// Keys and signatures made by minisign itself, as a vendor makes them on its own machine.
#pragma once

#include <filesystem>
#include <string>

class MinisignSigner {
public:
    // A key pair without a password, NAME.pub and NAME.key in `folder`; throws
    // std::runtime_error when minisign fails.
    MinisignSigner(const std::filesystem::path& folder, const std::string& name);

    const std::filesystem::path& PublicKey() const { return m_publicKey; }
    // The key id as minisign wrote it into the public key's comment.
    std::string KeyId() const;
    // FILE.minisig beside the file; the legacy form signs the file itself, not its hash.
    void Sign(const std::filesystem::path& file, const std::string& trustedComment,
              bool legacy = false) const;

private:
    std::filesystem::path m_publicKey;
    std::filesystem::path m_secretKey;
};
