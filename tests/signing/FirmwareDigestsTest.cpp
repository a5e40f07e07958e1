// The two digests of one read of the firmware: the SHA-256 shown and recorded, and the
// BLAKE2b-512 a prehashed signature is over, hashed on a thread of its own from the same chunks.
// Each must be that of the whole file, however the reads fall into steps and chunks.
#include "platform/FileSha256Steps.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sodium.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Closes the file it opened.
class OpenFile {
public:
    explicit OpenFile(const fs::path& path) : m_descriptor(::open(path.c_str(), O_RDONLY)) {}
    ~OpenFile() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

class FirmwareDigests : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("kestrel-digests-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        if (sodium_init() < 0)
            FAIL() << "libsodium did not start";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Bytes that differ from chunk to chunk, so a chunk hashed twice or skipped shows.
    fs::path MakeFile(std::size_t size, std::string& bytes) const {
        std::mt19937 random(static_cast<unsigned>(size));
        bytes.assign(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        const fs::path path = m_folder / ("firmware-" + std::to_string(size) + ".bin");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path m_folder;
};

std::string Sha256Of(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::array<std::uint8_t, 64> Blake2b512Of(const std::string& bytes) {
    std::array<std::uint8_t, 64> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    return digest;
}

struct ReadCase {
    const char* name;
    std::size_t size;
    std::size_t step; // the most a step reads, as the event loop's turn allows
};

TEST_F(FirmwareDigests, BothAreThoseOfTheWholeFile) {
    constexpr std::size_t kKiB = 1024;
    const std::vector<ReadCase> cases{
        {"Empty", 0, SIZE_MAX},
        {"OneByte", 1, SIZE_MAX},
        {"SmallSteps", 300 * kKiB + 5, 1000},
        {"ChunkSizedSteps", 1024 * kKiB, 128 * kKiB},
        {"StepsAcrossChunks", 1536 * kKiB + 3, 200 * kKiB + 1},
        {"EventLoopTurns", 9 * 1024 * kKiB + 11, 2 * 1024 * kKiB},
        {"OneStep", 5 * 1024 * kKiB + 1, SIZE_MAX},
    };
    for (const ReadCase& each : cases) {
        SCOPED_TRACE(each.name);
        std::string bytes;
        const OpenFile file(MakeFile(each.size, bytes));
        ASSERT_GE(file.Get(), 0);
        FileSha256Steps steps(file.Get(), each.name);
        std::optional<FileSha256Result> result;
        while (!(result = steps.Step(each.step)))
            ASSERT_LE(steps.BytesRead(), each.size);
        ASSERT_TRUE(result->sha256) << result->failure;
        EXPECT_EQ(steps.BytesRead(), each.size);
        EXPECT_EQ(*result->sha256, Sha256Of(bytes));
        EXPECT_EQ(steps.Blake2b512(), Blake2b512Of(bytes));
    }
}

// A stop part of the way through ends the BLAKE2b-512's thread; a read begun again from the
// same descriptor gives the whole file's digests.
TEST_F(FirmwareDigests, AReadStoppedHalfWayLeavesTheNextWhole) {
    std::string bytes;
    const OpenFile file(MakeFile(4 * 1024 * 1024 + 9, bytes));
    ASSERT_GE(file.Get(), 0);
    {
        FileSha256Steps stopped(file.Get(), "stopped");
        ASSERT_FALSE(stopped.Step(bytes.size() / 2));
    }
    FileSha256Steps again(file.Get(), "again");
    const std::optional<FileSha256Result> result = again.Step(SIZE_MAX);
    ASSERT_TRUE(result && result->sha256);
    EXPECT_EQ(*result->sha256, Sha256Of(bytes));
    EXPECT_EQ(again.Blake2b512(), Blake2b512Of(bytes));
}

TEST_F(FirmwareDigests, AFailedReadGivesItsReason) {
    const OpenFile folder(m_folder);
    ASSERT_GE(folder.Get(), 0);
    FileSha256Steps steps(folder.Get(), "the folder");
    const std::optional<FileSha256Result> result = steps.Step(SIZE_MAX);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->sha256);
    EXPECT_EQ(result->failure, "cannot read the folder: " + std::string(std::strerror(EISDIR)));
}

} // namespace
