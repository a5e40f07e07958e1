// The register list file as a real PC may hold it: old line ends, and paths that name
// something other than a regular file.
#include "BatchSettingFixture.h"

#include "res/Messages.h"

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

using BatchListFile = BatchSettingFixture;

TEST_F(BatchListFile, ALoneCrEndsALineLikeLfAndCrLf) {
    StartPcs();
    // Read as six lines: 4096, 1500, 4097, 7, 4098, 9. If a lone CR did not end a line, 4096 and
    // 1500 would share one; if CR LF counted as two ends, a blank line would follow 4097 and take
    // the place of its value.
    WriteList("4096\r1500\n4097\r\n7\r4098\r9\r");
    Connect();
    RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs),
              (std::vector<WrittenRegister>{{4096, 1500}, {4097, 7}, {4098, 9}}));
}

struct OddList {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

// GoogleTest finds this through the namespace of OddList and prints the name in failures instead
// of the object's bytes.
void PrintTo(const OddList& list, std::ostream* out) {
    *out << list.name;
}

// Each entry is a trap for a plain read: opening a FIFO waits for a writer, /dev/zero never ends,
// and a directory has no content to read. The symlinks check that the target's kind counts, not
// the link's.
const OddList kOddLists[] = {
    {"Fifo",
     [](const std::filesystem::path& path) {
         ::mkfifo(path.c_str(), 0600);
     }},
    {"SymlinkToDevZero",
     [](const std::filesystem::path& path) {
         std::filesystem::create_symlink("/dev/zero", path);
     }},
    {"Directory",
     [](const std::filesystem::path& path) {
         std::filesystem::create_directory(path);
     }},
    {"SymlinkToFifo",
     [](const std::filesystem::path& path) {
         std::filesystem::path fifo = path;
         // Appends to the file name itself, giving default.ini.fifo beside the link; the /
         // operator would look for a child of default.ini.
         fifo += ".fifo";
         ::mkfifo(fifo.c_str(), 0600);
         std::filesystem::create_symlink(fifo, path);
     }},
};

class OddListPath : public BatchSettingFixture, public ::testing::WithParamInterface<OddList> {};

TEST_P(OddListPath, ShowsNoDatabaseAddedAndWritesNothing) {
    StartPcs();
    GetParam().make(m_folder / "default.ini");
    // symlink_status looks at the entry without following it. The check also catches a failed
    // mkfifo, whose result is not looked at; without it a missing file could pass for a refused
    // one.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(m_folder / "default.ini")));
    Connect();
    RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::NoRegisterList});
    m_pcs->Stop();
    EXPECT_EQ(RequestsSeenBy(*m_pcs), 0u);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, OddListPath, ::testing::ValuesIn(kOddLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchListFile, ASymlinkToARegularListIsFollowed) {
    StartPcs();
    std::ofstream(m_folder / "kept.ini", std::ios::binary) << "4096\n1500\n";
    std::filesystem::create_symlink(m_folder / "kept.ini", m_folder / "default.ini");
    Connect();
    RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs), (std::vector<WrittenRegister>{{4096, 1500}}));
}

} // namespace
