#include "platform/PrivateAppendFile.h"

#include "platform/PathRefusal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A full file is moved aside at most this often per append; then the line goes where it can.
constexpr int kMovesPerAppend = 3;

// Closes the descriptor it holds, which also lets go of its lock.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { Reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_descriptor; }
    void Reset(int descriptor) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor = -1;
};

const AppendResult kFine{AppendStatus::Appended, {}};

AppendResult Failed(const std::string& what, const std::string& path) {
    return {AppendStatus::Failed, what + ' ' + path + ": " + std::strerror(errno)};
}

// Missing folders are made one by one, each private from the start.
AppendResult MakeFolders(const std::filesystem::path& folder) {
    struct stat status {};
    if (folder.empty() || ::stat(folder.c_str(), &status) == 0)
        return kFine;
    if (errno != ENOENT)
        return Failed("cannot examine", folder);
    if (const AppendResult parent = MakeFolders(folder.parent_path());
        parent.status != AppendStatus::Appended)
        return parent;
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return Failed("cannot create the folder", folder);
    return kFine;
}

AppendResult Refusal(const struct stat& status, const std::string& path) {
    if (S_ISLNK(status.st_mode))
        return {AppendStatus::PathIsSymlink, SymlinkRefusal(path)};
    if (!S_ISREG(status.st_mode))
        return {AppendStatus::PathNotRegular, NotRegularRefusal(path)};
    if (status.st_uid != ::geteuid())
        return {AppendStatus::PathNotOwned, path + " belongs to another user"};
    return kFine;
}

// Examined before the open, so that no device or FIFO is ever opened, and again after it, in
// case the path was swapped in between.
AppendResult OpenChecked(const std::string& path, Descriptor& file) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        if (const AppendResult refused = Refusal(status, path);
            refused.status != AppendStatus::Appended)
            return refused;
    } else if (errno != ENOENT) {
        return Failed("cannot examine", path);
    }
    file.Reset(::open(path.c_str(),
                      O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                      S_IRUSR | S_IWUSR));
    if (file.Get() < 0)
        return errno == ELOOP ? AppendResult{AppendStatus::PathIsSymlink, SymlinkRefusal(path)}
                              : Failed("cannot open", path);
    if (::fstat(file.Get(), &status) != 0)
        return Failed("cannot examine", path);
    return Refusal(status, path);
}

bool LockWhole(int descriptor) {
    while (::flock(descriptor, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Whether the opened file takes the line, or another file is at the path now.
enum class NextStep { Write, Reopen };

// Under the file's lock: of two writers that both found it full, the second finds another
// file at the path (or none) and leaves it alone, so only a full file ever becomes ".1".
AppendResult MoveAsideWhenFull(int descriptor, const std::string& path, std::int64_t limit,
                               NextStep& next) {
    struct stat opened {};
    next = NextStep::Write;
    if (::fstat(descriptor, &opened) != 0)
        return Failed("cannot examine", path);
    if (opened.st_size < limit)
        return kFine;
    if (!LockWhole(descriptor))
        return Failed("cannot lock", path);
    next = NextStep::Reopen;
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev)
        return kFine;
    if (::rename(path.c_str(), (path + ".1").c_str()) != 0)
        return Failed("cannot move aside", path);
    return kFine;
}

AppendResult WriteOnce(int descriptor, std::string_view bytes, const std::string& path) {
    ssize_t put = -1;
    do
        put = ::write(descriptor, bytes.data(), bytes.size());
    while (put < 0 && errno == EINTR);
    if (put < 0)
        return Failed("cannot write", path);
    if (static_cast<std::size_t>(put) != bytes.size())
        return {AppendStatus::Failed, "cannot write " + path + ": only part of the line fitted"};
    return kFine;
}

// A line cut short, by a full disk say, would swallow the next one whole.
bool EndsMidLine(int descriptor) {
    struct stat status {};
    char last = '\n';
    return ::fstat(descriptor, &status) == 0 && status.st_size > 0 &&
           ::pread(descriptor, &last, 1, status.st_size - 1) == 1 && last != '\n';
}

// Under the lock, so that no other writer's line comes between the look at the end and the
// write; the line end that closes a fragment goes in the same write as the line.
AppendResult WriteLine(int descriptor, std::string_view bytes, const std::string& path) {
    if (!LockWhole(descriptor))
        return Failed("cannot lock", path);
    if (!EndsMidLine(descriptor))
        return WriteOnce(descriptor, bytes, path);
    return WriteOnce(descriptor, '\n' + std::string(bytes), path);
}

} // namespace

AppendResult AppendToPrivateFile(const std::string& path, std::string_view bytes,
                                 std::int64_t rotateAtBytes) {
    if (const AppendResult folders = MakeFolders(std::filesystem::path(path).parent_path());
        folders.status != AppendStatus::Appended)
        return folders;
    Descriptor file;
    for (int moves = 0;; ++moves) {
        if (const AppendResult opened = OpenChecked(path, file);
            opened.status != AppendStatus::Appended)
            return opened;
        NextStep next = NextStep::Write;
        if (moves < kMovesPerAppend) {
            const AppendResult moved = MoveAsideWhenFull(file.Get(), path, rotateAtBytes, next);
            if (moved.status != AppendStatus::Appended)
                return moved;
        }
        if (next == NextStep::Write)
            return WriteLine(file.Get(), bytes, path);
    }
}
