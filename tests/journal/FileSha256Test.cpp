// The digest of the files sent to a PCS, against the known answers of FIPS 180-2.
#include "platform/FileSha256.h"
#include "JournalFolder.h"
#include "platform/FileSha256Steps.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct KnownAnswer {
    const char* name;
    std::string content;
    const char* sha256;
};

// The million-byte case spans many of the reader's chunks.
const KnownAnswer kKnownAnswers[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"a million a", std::string(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

using FileSha256 = JournalFolder;

TEST_F(FileSha256, KnownAnswersByPathAndByDescriptor) {
    for (const KnownAnswer& known : kKnownAnswers) {
        const std::filesystem::path path = Folder() / known.name;
        std::ofstream(path, std::ios::binary) << known.content;
        EXPECT_EQ(Sha256OfPath(path).sha256, known.sha256) << known.name;
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        EXPECT_EQ(Sha256OfDescriptor(descriptor).sha256, known.sha256) << known.name;
        ::close(descriptor);
    }
}

// Read a bounded piece at a time, as the event loop does between other work: the pieces end
// anywhere in the hash's blocks and the reader's chunks.
TEST_F(FileSha256, KnownAnswersInBoundedSteps) {
    for (const KnownAnswer& known : kKnownAnswers) {
        const std::filesystem::path path = Folder() / known.name;
        std::ofstream(path, std::ios::binary) << known.content;
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        FileSha256Steps steps(descriptor, known.name);
        std::optional<FileSha256Result> result;
        std::uint64_t readBefore = 0;
        while (!(result = steps.Step(1000))) {
            EXPECT_EQ(steps.BytesRead(), readBefore + 1000) << known.name;
            readBefore = steps.BytesRead();
        }
        EXPECT_EQ(result->sha256, known.sha256) << known.name;
        ::close(descriptor);
    }
}

// The firmware is streamed from the same descriptor afterwards, from where it stood.
TEST_F(FileSha256, TheDescriptorKeepsItsPosition) {
    const std::filesystem::path path = Folder() / "firmware.bin";
    std::ofstream(path, std::ios::binary) << "abcdef";
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::lseek(descriptor, 2, SEEK_SET), 2);
    EXPECT_TRUE(Sha256OfDescriptor(descriptor).sha256);
    char next = 0;
    EXPECT_EQ(::read(descriptor, &next, 1), 1);
    EXPECT_EQ(next, 'c');
    ::close(descriptor);
}

TEST_F(FileSha256, AMissingFileOrAFifoGivesAReasonInsteadOfADigest) {
    const std::filesystem::path fifo = Folder() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path missing = Folder() / "missing.bin";
    for (const std::filesystem::path& path : {fifo, missing}) {
        const FileSha256Result result = Sha256OfPath(path);
        EXPECT_FALSE(result.sha256) << path;
        EXPECT_NE(result.failure.find(path.string()), std::string::npos) << result.failure;
    }
}

} // namespace
