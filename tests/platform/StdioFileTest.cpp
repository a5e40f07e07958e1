// Text files read line by line: line ends, the last line, and over-long lines.
#include "platform/File.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks text reading through CStdioFile and the opening of files that are not regular ones. The
// line cases each go through a temporary file, which is written, read back line by line and
// removed. The odd-file tests build a folder of links, a FIFO and a directory, then compare the
// reason each open reports, either through an error object or through a thrown CFileException.
struct LinesCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

class StdioFileLines : public ::testing::TestWithParam<LinesCase> {};

std::vector<std::string> ReadAllLines(const std::string& content, std::size_t maxKept) {
    // The process id keeps test processes that run at the same time out of each other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kestrel-lines-" + std::to_string(::getpid()));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << content;
    CStdioFile file;
    std::vector<std::string> lines;
    if (file.Open(path.string(), CFile::modeRead | CFile::typeText)) {
        std::string line;
        // The return value, not an empty line, marks the end: "\n\n1\n" has to give two empty
        // lines before "1".
        while (file.ReadString(line, maxKept))
            lines.push_back(line);
    }
    std::filesystem::remove(path);
    return lines;
}

TEST_P(StdioFileLines, ComeBackWithoutTheirLineEnds) {
    // The limit of 1 << 20 bytes is far above the longest line here, 65535, so no case is cut.
    EXPECT_EQ(ReadAllLines(GetParam().content, 1 << 20), GetParam().lines);
}

// CR, LF and CR LF each end one line, while LF CR is two ends with an empty line between them. In
// CrLfAcrossTwoReads the CR is byte 65535 and the LF byte 65536, so a reader taking 64 KiB at a
// time meets them in separate reads and must still count one end. ZeroByteInside passes its
// lengths because a string built from a bare literal would stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    Contents, StdioFileLines,
    ::testing::Values(
        LinesCase{"Empty", "", {}}, LinesCase{"Lf", "4096\n1500\n", {"4096", "1500"}},
        LinesCase{"CrLf", "4096\r\n1500\r\n", {"4096", "1500"}},
        LinesCase{"NoFinalEnd", "4096\n1500", {"4096", "1500"}},
        LinesCase{"BlankLinesCount", "\n\n1\n", {"", "", "1"}},
        LinesCase{"LoneCrEndsALine", "a\rb\n", {"a", "b"}},
        LinesCase{"CrOnly", "4096\r1500\r4097\r0\r", {"4096", "1500", "4097", "0"}},
        LinesCase{"MixedEnds", "4096\r1500\n4097\r\n0", {"4096", "1500", "4097", "0"}},
        LinesCase{"TwoCrsAreTwoEnds", "a\r\rb", {"a", "", "b"}},
        LinesCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        LinesCase{"CrLfAcrossTwoReads",
                  std::string(65535, '7') + "\r\nx\n",
                  {std::string(65535, '7'), "x"}},
        LinesCase{"ZeroByteInside", std::string("a\0b\n", 4), {std::string("a\0b", 3)}}),
    [](const auto& info) { return info.param.name; });

TEST(StdioFile, AnOverLongLineIsCutAndTheNextLineStillReadsWhole) {
    // Of the 200000 characters 16 are kept; the rest must be dropped up to the line end, or they
    // would come back as further lines.
    const std::string longLine(200000, '7');
    EXPECT_EQ(ReadAllLines(longLine + "\nnext\n", 16),
              (std::vector<std::string>{std::string(16, '7'), "next"}));
}

TEST(File, AMissingFileThrowsWithItsPathAndTheReason) {
    try {
        CFile file("/nonexistent/kestrel-firmware.bin", CFile::modeRead);
        FAIL() << "opened a missing file";
    } catch (const CFileException& failure) {
        EXPECT_EQ(failure.Describe(),
                  "/nonexistent/kestrel-firmware.bin: No such file or directory");
    }
}

// Things a path may name besides a regular file, made in a folder of the test's own.
class OddFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the string must be writable and is copied to
        // m_folder only afterwards.
        std::string folder = (std::filesystem::temp_directory_path() / "kestrel-odd-XXXXXX");
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_folder = folder;
        std::ofstream(m_folder / "regular") << "4096\n1500\n";
        // A plain read-only open of a FIFO waits for a writer, and none ever comes here, so an
        // open that does not guard against this would hang the test.
        ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
        std::filesystem::create_directory(m_folder / "folder");
        std::filesystem::create_symlink(m_folder / "regular", m_folder / "to-regular");
        std::filesystem::create_symlink(m_folder / "fifo", m_folder / "to-fifo");
        std::filesystem::create_symlink("/dev/zero", m_folder / "to-zero");
        std::filesystem::create_symlink("/dev/null", m_folder / "to-null");
        std::filesystem::create_symlink(m_folder / "missing", m_folder / "dangling");
    }
    // remove_all deletes symlinks themselves and does not follow them, so /dev/zero and /dev/null
    // are untouched.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The open's outcome: empty when it opened, else the reason shown in the box.
    std::string OpenFailure(const char* name) const {
        const std::string path = (m_folder / name).string();
        CStdioFile file;
        CFileException error(path, 0);
        if (file.Open(path, CFile::modeRead | CFile::typeText, &error))
            return std::string();
        // The description starts with the path, which changes with each run's folder; cutting it
        // off leaves a fixed text such as ": not a regular file".
        return error.Describe().substr(path.size());
    }

    std::filesystem::path m_folder;
};

TEST_F(OddFiles, OnlyARegularFileOrASymlinkToOneOpens) {
    EXPECT_EQ(OpenFailure("regular"), "");
    EXPECT_EQ(OpenFailure("to-regular"), "");
    EXPECT_EQ(OpenFailure("fifo"), ": not a regular file");
    EXPECT_EQ(OpenFailure("to-fifo"), ": not a regular file");
    EXPECT_EQ(OpenFailure("to-zero"), ": not a regular file");
    EXPECT_EQ(OpenFailure("to-null"), ": not a regular file");
    // A folder keeps the system's own reason instead of the general one for things that are not
    // regular files.
    EXPECT_EQ(OpenFailure("folder"), ": Is a directory");
    EXPECT_EQ(OpenFailure("dangling"), ": No such file or directory");
}

TEST_F(OddFiles, AFileOpenedThroughASymlinkReadsItsTarget) {
    CStdioFile file;
    ASSERT_TRUE(file.Open((m_folder / "to-regular").string(), CFile::modeRead));
    std::string line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "4096");
}

TEST_F(OddFiles, TheFirmwareOpenThrowsTheReasonForAFifo) {
    const std::string path = (m_folder / "fifo").string();
    try {
        // This constructor has no error object to fill, so the reason must arrive by exception,
        // with the same words as Open gives.
        CFile firmware(path, CFile::modeRead | CFile::shareExclusive);
        FAIL() << "opened a FIFO";
    } catch (const CFileException& failure) {
        EXPECT_EQ(failure.Describe(), path + ": not a regular file");
    }
}

} // namespace
