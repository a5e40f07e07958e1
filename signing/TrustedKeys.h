// The minisign public keys this PC trusts: the files in the system's folder and in the user's.
// A file another user could have put there or could change is refused, as the settings are.
#pragma once

#include "signing/MinisignFormat.h"

#include <string>
#include <vector>

enum class KeyRefusal { NotOwned, WritableByOthers, Symlink, NotRegular, Unreadable, NotAKey };

struct TrustedKeyFile {
    std::string path;
    MinisignKey key;
};

struct RefusedKeyFile {
    std::string path;
    KeyRefusal refusal = KeyRefusal::NotAKey;
    MinisignFault fault = MinisignFault::None; // NotAKey: what is wrong with it
};

struct TrustedKeys {
    std::vector<TrustedKeyFile> files;
    std::vector<RefusedKeyFile> refused;

    bool Any() const { return !files.empty(); }
    std::vector<MinisignKey> Keys() const;
};

struct TrustedKeyFolder {
    std::string path;
    bool system = false; // root may own its files too
};

// /etc/kestrel/trusted-keys, then $XDG_CONFIG_HOME/Kestrel/trusted-keys (~/.config when unset).
// Tests move the first with KESTREL_TEST_SYSTEM_KEYS, and only tests may set it.
std::vector<TrustedKeyFolder> TrustedKeyFolders();

// Every file named *.pub in the folders, in name order; a folder that is not there holds none.
TrustedKeys LoadTrustedKeys(const std::vector<TrustedKeyFolder>& folders = TrustedKeyFolders());
