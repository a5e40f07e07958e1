/*
 * Collects minisign keys from a list of folders and records what was refused and why. A folder
 * passes the same owner and mode test as its files; a refused folder is listed once and its files
 * are not opened. Results keep the order of the folders, then of the paths.
 */
#include "signing/TrustedKeys.h"

#include "platform/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSystemFolder = "/etc/kestrel/trusted-keys";
constexpr std::string_view kKeySuffix = ".pub";
// A key file is two short lines; anything much longer is not one.
constexpr std::size_t kLongestKeyFile = 4096;

// Null when the owner and the mode say only its owner, one we trust, could have written it.
std::optional<KeyRefusal> OwnerRefusal(const struct stat& status, bool system) {
    // Root's files count as ours only in a system folder; in the user's folder they are NotOwned.
    const bool ownedByUs = status.st_uid == ::geteuid() || (system && status.st_uid == 0);
    if (!ownedByUs)
        return KeyRefusal::NotOwned;
    // 0644 passes, 0664 and 0646 do not.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return KeyRefusal::WritableByOthers;
    return std::nullopt;
}

// Opened without following a link and examined through the descriptor, so what is examined
// is what is read.
std::optional<KeyRefusal> ReadKeyText(const std::string& path, bool system, std::string& text) {
    // O_NONBLOCK keeps a FIFO named *.pub from holding up the open until a writer comes.
    // O_NOFOLLOW makes a link fail with ELOOP.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0)
        return errno == ELOOP ? KeyRefusal::Symlink : KeyRefusal::Unreadable;
    struct stat status {};
    std::optional<KeyRefusal> refusal;
    if (::fstat(file, &status) != 0)
        refusal = KeyRefusal::Unreadable;
    else if (!S_ISREG(status.st_mode))
        refusal = KeyRefusal::NotRegular;
    else
        refusal = OwnerRefusal(status, system);
    // One byte more than the limit, so a longer file shows itself: 4097 bytes read means too long.
    text.resize(kLongestKeyFile + 1);
    const ssize_t got = refusal ? 0 : ::read(file, text.data(), text.size());
    ::close(file);
    if (!refusal && got < 0)
        refusal = KeyRefusal::Unreadable;
    // Cuts the buffer to what was read; after a refusal or a failed read the text is empty.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return refusal;
}

void LoadKeyFile(const std::string& path, bool system, TrustedKeys& keys) {
    std::string text;
    if (const std::optional<KeyRefusal> refusal = ReadKeyText(path, system, text)) {
        keys.refused.push_back({path, *refusal});
        return;
    }
    // An overlong text is cut short, so it is not parsed but reported as ExtraLine.
    const MinisignParse<MinisignKey> parse =
        text.size() > kLongestKeyFile ? MinisignParse<MinisignKey>{{}, MinisignFault::ExtraLine}
                                      : ParseMinisignKey(text);
    if (parse.value)
        keys.files.push_back({path, *parse.value});
    else
        keys.refused.push_back({path, KeyRefusal::NotAKey, parse.fault});
}

std::vector<std::string> KeyFilesIn(const std::string& folder) {
    std::vector<std::string> paths;
    // With an error code, a folder that cannot be opened yields no entries instead of throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().ends_with(kKeySuffix))
            paths.push_back(entry.path().string());
    // The directory's own order is unspecified; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void LoadFolder(const TrustedKeyFolder& folder, TrustedKeys& keys) {
    struct stat status {};
    // stat follows a link, so the owner and mode tested are those of the folder it leads to.
    if (::stat(folder.path.c_str(), &status) != 0)
        return;
    // Whoever may write the folder may put a key in it.
    if (const std::optional<KeyRefusal> refusal = OwnerRefusal(status, folder.system)) {
        keys.refused.push_back({folder.path, *refusal});
        return;
    }
    for (const std::string& path : KeyFilesIn(folder.path))
        LoadKeyFile(path, folder.system, keys);
}

} // namespace

// Keeps the order of `files`, which settles which key KeyForSignature finds first when two share
// an id.
std::vector<MinisignKey> TrustedKeys::Keys() const {
    std::vector<MinisignKey> keys;
    for (const TrustedKeyFile& file : files)
        keys.push_back(file.key);
    return keys;
}

std::vector<TrustedKeyFolder> TrustedKeyFolders() {
    const char* moved = std::getenv("KESTREL_TEST_SYSTEM_KEYS");
    // Only an absolute path moves the folder; an empty or relative value leaves the default.
    return {{moved && moved[0] == '/' ? moved : kSystemFolder, true},
            {UserSettingsFolder() + "/trusted-keys", false}};
}

TrustedKeys LoadTrustedKeys(const std::vector<TrustedKeyFolder>& folders) {
    TrustedKeys keys;
    for (const TrustedKeyFolder& folder : folders)
        LoadFolder(folder, keys);
    return keys;
}
