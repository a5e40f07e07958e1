// The firmware's snapshot notices a file rewritten in place, even when the writer puts its old
// size and modification time back.
#include "platform/File.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

timespec ChangeTime(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_ctim;
}

// Writes `bytes` over the start of the file and sets its modification time back.
void RewriteKeepingTimes(const std::string& path, const std::string& bytes,
                         const FileSnapshot& before) {
    const int descriptor = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
    const timespec times[2] = {{0, UTIME_OMIT},
                               {before.modifiedSeconds, before.modifiedNanoseconds}};
    ASSERT_EQ(::futimens(descriptor, times), 0);
    ::close(descriptor);
}

TEST(FileSnapshot, ARewriteThatKeepsSizeAndTimeIsNoticed) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kestrel-snapshot-" + std::to_string(::getpid())))
                                 .string();
    std::ofstream(path, std::ios::binary) << "firmware version 1";
    CFile firmware;
    ASSERT_TRUE(firmware.Open(path, CFile::modeRead));
    const FileSnapshot before = firmware.GetSnapshot().value();
    const timespec changedBefore = ChangeTime(path);
    // The change time moves in the clock's coarse steps: rewrite until it has moved.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool moved = false;
    for (char round = 'a'; !moved && std::chrono::steady_clock::now() < deadline;
         round = round == 'z' ? 'a' : static_cast<char>(round + 1)) {
        RewriteKeepingTimes(path, std::string(1, round) + "irmware version 2", before);
        const timespec changed = ChangeTime(path);
        moved = changed.tv_sec != changedBefore.tv_sec || changed.tv_nsec != changedBefore.tv_nsec;
    }
    ASSERT_TRUE(moved);
    const FileSnapshot after = firmware.GetSnapshot().value();
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.modifiedSeconds, before.modifiedSeconds);
    EXPECT_EQ(after.modifiedNanoseconds, before.modifiedNanoseconds);
    EXPECT_FALSE(firmware.IsUnchangedSince(before));
    std::filesystem::remove(path);
}

} // namespace
