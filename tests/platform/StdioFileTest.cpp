// Text files read line by line: line ends, the last line, and over-long lines.
#include "platform/File.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct LinesCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

class StdioFileLines : public ::testing::TestWithParam<LinesCase> {};

std::vector<std::string> ReadAllLines(const std::string& content, std::size_t maxKept) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kestrel-lines-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << content;
    CStdioFile file;
    std::vector<std::string> lines;
    if (file.Open(path.string(), CFile::modeRead | CFile::typeText)) {
        std::string line;
        while (file.ReadString(line, maxKept))
            lines.push_back(line);
    }
    std::filesystem::remove(path);
    return lines;
}

TEST_P(StdioFileLines, ComeBackWithoutTheirLineEnds) {
    EXPECT_EQ(ReadAllLines(GetParam().content, 1 << 20), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Contents, StdioFileLines,
                         ::testing::Values(LinesCase{"Empty", "", {}},
                                           LinesCase{"Lf", "4096\n1500\n", {"4096", "1500"}},
                                           LinesCase{"CrLf", "4096\r\n1500\r\n", {"4096", "1500"}},
                                           LinesCase{"NoFinalEnd", "4096\n1500", {"4096", "1500"}},
                                           LinesCase{"BlankLinesCount", "\n\n1\n", {"", "", "1"}},
                                           LinesCase{"LoneCrStays", "a\rb\n", {"a\rb"}},
                                           LinesCase{"ZeroByteInside",
                                                     std::string("a\0b\n", 4),
                                                     {std::string("a\0b", 3)}}),
                         [](const auto& info) { return info.param.name; });

TEST(StdioFile, AnOverLongLineIsCutAndTheNextLineStillReadsWhole) {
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

} // namespace
