/*
 * Checks SHA-256 digests against fixed hex answers, then checks that the way a message is fed in
 * makes no difference. Whole messages go through one Update, while other cases split a message
 * into pieces or take a digest halfway. Text reaches the hash as a byte view made by BytesOf.
 */
#include "Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The span owns nothing, so `text` must outlive its use. A temporary string is fine as an argument
// of Update, since it lives until that call has returned.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct KnownAnswer {
    std::string name;
    std::string message;
    std::string digest;
};

void PrintTo(const KnownAnswer& testCase, std::ostream* out) {
    *out << testCase.name;
}

const std::string NIST_448_BIT = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

class Sha256KnownAnswerTest : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(Sha256KnownAnswerTest, DigestOfWholeMessage) {
    Sha256 hash;
    hash.Update(BytesOf(GetParam().message));
    EXPECT_EQ(hash.HexDigest(), GetParam().digest);
}

// Padding adds at least nine bytes, a marker and an eight-byte length: 55 + 9 = 64 just fits one
// block, 56 + 9 = 65 needs a second, and 119 + 9 = 128 fills two.
INSTANTIATE_TEST_SUITE_P(
    Messages, Sha256KnownAnswerTest,
    ::testing::Values(
        KnownAnswer{"Empty", "",
                    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        KnownAnswer{"Abc", "abc",
                    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        KnownAnswer{"Nist448Bit", NIST_448_BIT,
                    "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        KnownAnswer{"OneMillionA", std::string(1'000'000, 'a'),
                    "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Lengths where the padding does or does not spill into an extra block.
        KnownAnswer{"FiftyFiveA", std::string(55, 'a'),
                    "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        KnownAnswer{"FiftySixA", std::string(56, 'a'),
                    "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        KnownAnswer{"SixtyFourA", std::string(64, 'a'),
                    "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        KnownAnswer{"HundredNineteenA", std::string(119, 'a'),
                    "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"}),
    [](const auto& info) { return info.param.name; });

class Sha256PieceSizeTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Sha256PieceSizeTest, PiecesGiveTheSameDigestAsOneUpdate) {
    const std::string message = NIST_448_BIT + NIST_448_BIT + NIST_448_BIT;
    Sha256 hash;
    // The last piece may be short, as substr stops at the end: 168 bytes in steps of 65 give 65,
    // 65 and 38.
    for (std::size_t at = 0; at < message.size(); at += GetParam()) {
        hash.Update(BytesOf(message.substr(at, GetParam())));
    }
    Sha256 whole;
    whole.Update(BytesOf(message));
    EXPECT_EQ(hash.HexDigest(), whole.HexDigest());
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, Sha256PieceSizeTest, ::testing::Values(1, 3, 63, 64, 65));

TEST(Sha256RunningDigestTest, TakingADigestDoesNotDisturbTheStream) {
    Sha256 hash;
    hash.Update(BytesOf("ab"));
    // If HexDigest left its padding in the running state, the digest after "c" would no longer be
    // that of "abc".
    EXPECT_EQ(hash.HexDigest(), "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
    hash.Update(BytesOf("c"));
    EXPECT_EQ(hash.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
