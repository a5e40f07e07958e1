/*
 * Reads a setting by parsing the INI file's text afresh on each call, and writes one by replacing
 * the whole file. A write makes the folder, examines and reads the old file, puts the new value
 * into that text, writes the result to a new file beside the old one and renames it into place. A
 * step that fails leaves the old file where it was. Reading is more lenient than writing: a file
 * that can't be read simply gives no settings.
 */
#include "platform/Profile.h"

#include "platform/IniText.h"
#include "platform/PasswordDigest.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor it holds.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Call it right after the call that failed: another system call in between could change errno.
std::string SystemFailure(const std::string& what, const std::string& path) {
    return what + ' ' + path + ": " + std::strerror(errno);
}

// A FIFO or device must never block the read, so it opens without waiting.
int OpenForReading(const std::string& path, int extraFlags) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extraFlags);
}

// Appends until the end of the file, retrying interrupted reads. After a failure text may hold a
// part of the file, so callers must not use it.
bool ReadWhole(int descriptor, std::string& text) {
    char piece[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, piece, sizeof piece);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        if (got > 0)
            text.append(piece, static_cast<std::size_t>(got));
    }
}

void WarnNotRegularOnce(const std::string& path) {
    static std::atomic<bool> warned{false};
    // exchange returns the old value, so even among several threads just one sees false and
    // prints.
    if (!warned.exchange(true))
        std::cerr << "kestrel: " << path << " is not a regular file; using the default settings\n";
}

std::string SettingsText() {
    const std::string path = ProfileFilePath();
    // No O_NOFOLLOW here: settings behind a symlink are read, though a write to that path is
    // refused.
    const Descriptor file(OpenForReading(path, 0));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0)
        return {};
    if (!S_ISREG(status.st_mode)) {
        WarnNotRegularOnce(path);
        return {};
    }
    std::string text;
    return ReadWhole(file.Get(), text) ? text : std::string();
}

// The text of the file about to be replaced, empty when there is none yet.
ProfileWriteResult ReadForReplacing(const std::string& path, std::string& text) {
    struct stat status {};
    // lstat looks at the link itself; stat would follow it and hide it from the check below.
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? ProfileWriteResult{ProfileWriteStatus::Written, {}}
                               : ProfileWriteResult{ProfileWriteStatus::Failed,
                                                    SystemFailure("cannot examine", path)};
    if (S_ISLNK(status.st_mode))
        return {ProfileWriteStatus::PathIsSymlink, {}};
    if (!S_ISREG(status.st_mode))
        return {ProfileWriteStatus::PathNotRegular, {}};
    if (status.st_uid != ::geteuid())
        return {ProfileWriteStatus::PathNotOwned, {}};
    // Read through the same file that was examined: a swap in between fails the open.
    const Descriptor file(OpenForReading(path, O_NOFOLLOW));
    struct stat opened {};
    if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || !ReadWhole(file.Get(), text))
        return {ProfileWriteStatus::Failed, SystemFailure("cannot read", path)};
    // O_NOFOLLOW stops only a link; another regular file swapped in opens normally and is told
    // apart by its inode or device.
    if (opened.st_ino != status.st_ino || opened.st_dev != status.st_dev)
        return {ProfileWriteStatus::Failed, path + " changed while it was read"};
    // Written means here that the replacement may go ahead; nothing has been written yet.
    return {ProfileWriteStatus::Written, {}};
}

std::string TemporaryPathBeside(const std::string& path) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = path + ".new-";
    // Eight bytes become sixteen hex digits, the high half of each first: 0xA7 gives a7.
    for (const std::uint8_t byte : RandomBytes(8)) {
        name += kDigits[byte >> 4];
        name += kDigits[byte & 0x0F];
    }
    return name;
}

bool WriteWhole(int descriptor, std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text; that part is cut off and the rest tried again.
        const ssize_t put = ::write(descriptor, text.data(), text.size());
        if (put < 0 && errno != EINTR)
            return false;
        if (put > 0)
            text.remove_prefix(static_cast<std::size_t>(put));
    }
    // Flushed before the caller's rename, so that the settings path doesn't come to name contents
    // not yet on disk.
    return ::fsync(descriptor) == 0;
}

// A private file made anew, never one that was there before, then renamed into place.
ProfileWriteResult ReplaceWith(const std::string& path, const std::string& text) {
    const std::string temporary = TemporaryPathBeside(path);
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (file < 0)
        return {ProfileWriteStatus::Failed, SystemFailure("cannot create", temporary)};
    std::string failure;
    // The umask may take bits from the mode given to open; fchmod sets exactly 0600.
    if (::fchmod(file, S_IRUSR | S_IWUSR) != 0 || !WriteWhole(file, text))
        failure = SystemFailure("cannot write", temporary);
    // close runs even after a failure and may itself report a late write error; the first failure
    // is the one kept.
    if (::close(file) != 0 && failure.empty())
        failure = SystemFailure("cannot write", temporary);
    if (failure.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = SystemFailure("cannot replace", path);
    if (failure.empty())
        return {ProfileWriteStatus::Written, {}};
    ::unlink(temporary.c_str());
    return {ProfileWriteStatus::Failed, failure};
}

} // namespace

std::optional<std::string> ReadProfileString(const std::string& key) {
    return FindIniValue(SettingsText(), key);
}

ProfileWriteResult WriteProfileString(const std::string& key, const std::string& value) {
    const std::string path = ProfileFilePath();
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
    if (folderError)
        return {ProfileWriteStatus::Failed,
                "cannot create the folder of " + path + ": " + folderError.message()};
    std::string text;
    const ProfileWriteResult read = ReadForReplacing(path, text);
    if (read.status != ProfileWriteStatus::Written)
        return read;
    return ReplaceWith(path, SetIniValue(text, key, value));
}

std::string UserSettingsFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // An unset, empty or relative value falls through to HOME: with config and /home/u the folder
    // is /home/u/.config/Kestrel.
    if (configHome && configHome[0] == '/')
        folder = configHome;
    else if (const char* home = std::getenv("HOME"))
        folder = std::string(home) + "/.config";
    return folder + "/Kestrel";
}

std::string ProfileFilePath() {
    return UserSettingsFolder() + "/kestrel.ini";
}
