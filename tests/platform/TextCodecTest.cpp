// File text shown in a box: UTF-8 stays as it is, anything else is read as GBK. The PCS's
// text shown anywhere: its control characters escaped, nothing raw that is not UTF-8.
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Checks three conversions of text for display with tables of input and expected output. File text
// passes through unchanged when it is valid UTF-8 and is otherwise decoded as GBK. Text from the
// PCS is decoded from GBK first and then has its control characters escaped, and a last table
// feeds the escaping step directly with UTF-8 that the decoding would not produce.
struct FileTextCase {
    const char* name;
    std::string text;
    std::string shown;
};

class FileText : public ::testing::TestWithParam<FileTextCase> {};

TEST_P(FileText, ShowsAsUtf8) {
    EXPECT_EQ(FileTextToUtf8(GetParam().text), GetParam().shown);
}

// The same two characters are given once as UTF-8 (E9 A2 9D, E5 AE 9A) and once as GBK (B6 EE, B6
// A8), and both must show alike. A lone B6 is valid in neither, so it is read as GBK and becomes
// U+FFFD, the bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileText,
    ::testing::Values(FileTextCase{"Ascii", "4096 ; rated power", "4096 ; rated power"},
                      FileTextCase{"Utf8Chinese", "4096 \xE9\xA2\x9D\xE5\xAE\x9A", "4096 额定"},
                      FileTextCase{"GbkChinese", "4096 \xB6\xEE\xB6\xA8", "4096 额定"},
                      FileTextCase{"Utf8FourBytes", "\xF0\x9F\x94\x8B", "\xF0\x9F\x94\x8B"},
                      FileTextCase{"CutShortIsGbk", "4096 \xB6", "4096 \xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileTextForms, ThatLookLikeUtf8ButAreNotAreReadAsGbk) {
    // An overlong NUL, a surrogate, a code above U+10FFFF.
    for (const std::string text : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        // The first check ties the result to the GBK decoder without spelling out its output; the
        // second makes sure the bytes were not simply passed through.
        EXPECT_EQ(FileTextToUtf8(text), Gbk936ToUtf8(text));
        EXPECT_NE(FileTextToUtf8(text), text);
    }
}

struct PcsTextCase {
    const char* name;
    std::string sent; // as the PCS sent it, GBK
    std::string shown;
};

// GoogleTest finds this overload by the argument's type and prints the name, so raw control bytes
// from a case do not reach the terminal.
void PrintTo(const PcsTextCase& text, std::ostream* out) {
    *out << text.name;
}

class PcsText : public ::testing::TestWithParam<PcsTextCase> {};

TEST_P(PcsText, ShowsWithItsControlsEscaped) {
    // Decoding comes before escaping, because the escaping step expects UTF-8.
    EXPECT_EQ(DisplaySafeText(Gbk936ToUtf8(GetParam().sent)), GetParam().shown);
}

// A backslash is doubled so that the typed text \x1b, shown as \\x1b, cannot be confused with a
// real escape character, shown as \x1b. Tab and line breaks are escaped too, which keeps the text
// on one line.
INSTANTIATE_TEST_SUITE_P(
    Texts, PcsText,
    ::testing::Values(PcsTextCase{"GbkChinese", "\xC9\xFD\xBC\xB6\xB3\xC9\xB9\xA6", "升级成功"},
                      PcsTextCase{"CsiClearScreen", "\x1b[2J\x1b[HOK", "\\x1b[2J\\x1b[HOK"},
                      PcsTextCase{"OscTitleEndedByBel", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
                      PcsTextCase{"Osc52Clipboard", "\x1b]52;c;cm0gLXJmIH4=\x1b\\",
                                  "\\x1b]52;c;cm0gLXJmIH4=\\x1b\\\\"},
                      PcsTextCase{"LineBreaksAndTab", "a\tb\r\nc", "a\\x09b\\x0d\\x0ac"},
                      PcsTextCase{"Delete", "ab\x7f", "ab\\x7f"},
                      PcsTextCase{"LiteralEscapeFormIsNotAnEscape", "\\x1b", "\\\\x1b"},
                      PcsTextCase{"UndecodableGbk", "OK\xFF", "OK\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8TextCase {
    const char* name;
    std::string utf8;
    std::string shown;
};

void PrintTo(const Utf8TextCase& text, std::ostream* out) {
    *out << text.name;
}

class DecodedText : public ::testing::TestWithParam<Utf8TextCase> {};

// What GBK cannot bring but a decoded text might hold.
TEST_P(DecodedText, ShowsWithItsControlsEscaped) {
    EXPECT_EQ(DisplaySafeText(GetParam().utf8), GetParam().shown);
}

// U+0080 to U+009F are control characters of two bytes in UTF-8: C2 9B is U+009B and shows as
// \x9b, while U+00A0, just past the range, stays. C0 9B is an overlong form of 1B, so each of its
// bytes becomes a U+FFFD instead of an escape character. The literals are split because a hex
// escape would otherwise take the following digit as its own.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodedText,
    ::testing::Values(Utf8TextCase{"C1Csi9b",
                                   "\xC2\x9B"
                                   "2J",
                                   "\\x9b"
                                   "2J"},
                      Utf8TextCase{"C1Nel85AndOsc9d",
                                   "a\xC2\x85\xC2\x9D"
                                   "0;t",
                                   "a\\x85\\x9d"
                                   "0;t"},
                      Utf8TextCase{"NoBreakSpaceA0Stays",
                                   "a\xC2\xA0"
                                   "b",
                                   "a\xC2\xA0"
                                   "b"},
                      Utf8TextCase{"FourBytesStay", "\xF0\x9F\x94\x8B", "\xF0\x9F\x94\x8B"},
                      Utf8TextCase{"RawC1ByteIsNotPassed",
                                   "\x9b"
                                   "2J",
                                   "\xEF\xBF\xBD"
                                   "2J"},
                      Utf8TextCase{"OverlongEscIsNotPassed", "\xC0\x9B",
                                   "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      Utf8TextCase{"CutShort", "ok\xE5\x8D", "ok\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
