// Register lists far larger than any real one, run through BatchWriter with no pause
// against the simulator: each ends with one clear message, holding little memory.
#include "BatchFaultFixture.h"

#include "ProcessMeasures.h"
#include "res/Messages.h"

#include <fstream>
#include <functional>
#include <random>

namespace {

constexpr std::size_t kMillionLines = 1'000'000;
constexpr std::size_t kPairsBeforeTheStop = 5000;
constexpr std::size_t kJunkBytes = 16 * 1024 * 1024;
constexpr std::size_t kLongLineBytes = 100 * 1024 * 1024;
// Well below the size of the largest list: it must never be held whole.
constexpr std::size_t kPeakGrowthLimitKib = 16 * 1024;

using ListWriter = std::function<void(std::ofstream&)>;

struct LargeListCase {
    std::string name;
    ListWriter write;
    std::string message;
    std::size_t writes;
};

void PrintTo(const LargeListCase& listCase, std::ostream* out) {
    *out << listCase.name;
}

int RegisterOfPair(std::size_t pair) {
    return 4096 + static_cast<int>(pair % 256);
}

// A million lines whose pairs are written until one carries a value no register holds;
// the lines after it are never read.
void MillionLinesStoppedByAValueOutOfRange(std::ofstream& list) {
    for (std::size_t pair = 0; pair < kMillionLines / 2; ++pair)
        list << RegisterOfPair(pair) << '\n'
             << (pair == kPairsBeforeTheStop ? 70000 : static_cast<int>(pair % 60000)) << '\n';
}

void MillionBlankLines(std::ofstream& list) {
    list << std::string(kMillionLines, '\n');
}

void BinaryJunk(std::ofstream& list) {
    std::mt19937 random(7);
    std::string junk(kJunkBytes, '\0');
    for (char& byte : junk)
        byte = static_cast<char>(random());
    junk[0] = '\xFF';
    list << junk;
}

// The address line of the only pair is 100 MB long; only its start is a number.
void OneHundredMegabyteLine(std::ofstream& list) {
    const std::string chunk(1024 * 1024, 'x');
    list << "4096 ";
    for (std::size_t written = 0; written < kLongLineBytes; written += chunk.size())
        list << chunk;
    list << "\n7\n";
}

class BatchListLoad : public BatchFaultFixture,
                      public ::testing::WithParamInterface<LargeListCase> {};

TEST_P(BatchListLoad, EndsWithOneClearMessageInBoundedMemory) {
    {
        std::ofstream list(m_folder / "default.ini", std::ios::binary);
        GetParam().write(list);
    }
    StartPcs();
    OpenLink();
    const std::size_t descriptorsBefore = OpenDescriptorCount();
    ResetPeakResident();
    const std::size_t peakBefore = PeakResidentKib();
    const std::vector<std::string> shown = RunWriter();
    if (ResidentMemoryShowsGrowth()) {
        EXPECT_LT(PeakResidentKib(), peakBefore + kPeakGrowthLimitKib)
            << "from " << peakBefore << " KiB";
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    EXPECT_EQ(shown, std::vector<std::string>{GetParam().message});
    CloseLink();
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs).size(), GetParam().writes);
    EXPECT_EQ(RequestsSeenBy(*m_pcs), GetParam().writes);
}

const LargeListCase kLargeLists[] = {
    // Checked whole before the first write: the pairs before the bad one are not written.
    {"MillionLinesStoppedByAValueOutOfRange", MillionLinesStoppedByAValueOutOfRange,
     std::to_string(RegisterOfPair(kPairsBeforeTheStop)) + Messages::DataRange, 0},
    {"MillionBlankLines", MillionBlankLines, Messages::BatchComplete, 0},
    {"BinaryJunk", BinaryJunk, Messages::NotANumberInLine + std::string("1"), 0},
    {"OneHundredMegabyteLine", OneHundredMegabyteLine, Messages::BatchComplete, 1},
};

INSTANTIATE_TEST_SUITE_P(Lists, BatchListLoad, ::testing::ValuesIn(kLargeLists),
                         [](const ::testing::TestParamInfo<LargeListCase>& info) {
                             return info.param.name;
                         });

} // namespace
