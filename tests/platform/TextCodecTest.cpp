// File text shown in a box: UTF-8 stays as it is, anything else is read as GBK.
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

struct FileTextCase {
    const char* name;
    std::string text;
    std::string shown;
};

class FileText : public ::testing::TestWithParam<FileTextCase> {};

TEST_P(FileText, ShowsAsUtf8) {
    EXPECT_EQ(FileTextToUtf8(GetParam().text), GetParam().shown);
}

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
        EXPECT_EQ(FileTextToUtf8(text), Gbk936ToUtf8(text));
        EXPECT_NE(FileTextToUtf8(text), text);
    }
}

} // namespace
