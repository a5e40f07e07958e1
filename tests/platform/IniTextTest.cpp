// The settings file's text: finding a key, and setting one with every other line kept.
#include "platform/IniText.h"

#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char* name;
    const char* text;
    // std::nullopt means that the key was not found, which differs from a key with an empty value.
    std::optional<std::string> value;
};

class IniFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(IniFind, TakesTheKeyFromTheGeneralSectionOnly) {
    EXPECT_EQ(FindIniValue(GetParam().text, "PcsAddress"), GetParam().value);
}

// Lines before any section header count as General, and a key found twice yields its first value.
// Spaces around the equals sign, surrounding quotes and a carriage return are not part of the
// value. PcsAddress2 shows that the whole key must match, not just its beginning.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniFind,
    ::testing::Values(FindCase{"General", "[General]\nPcsAddress=127.0.0.9\n", "127.0.0.9"},
                      FindCase{"CrLf", "[General]\r\nPcsAddress=127.0.0.9\r\n", "127.0.0.9"},
                      FindCase{"BeforeAnySection", "PcsAddress = 127.0.0.9", "127.0.0.9"},
                      FindCase{"Quoted", "[General]\nPcsAddress=\"127.0.0.9\"\n", "127.0.0.9"},
                      FindCase{"OtherSection", "[Other]\nPcsAddress=127.0.0.9\n", std::nullopt},
                      FindCase{"LongerKey", "[General]\nPcsAddress2=1\n", std::nullopt},
                      FindCase{"FirstOfTwo", "PcsAddress=1\nPcsAddress=2\n", "1"},
                      FindCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetCase {
    const char* name;
    const char* before;
    const char* after;
};

class IniSet : public ::testing::TestWithParam<SetCase> {};

// Compares the whole text, so a lost line or a changed line end elsewhere fails as well.
TEST_P(IniSet, ChangesTheKeysLineAndNoOther) {
    EXPECT_EQ(SetIniValue(GetParam().before, "AccessCode", "new"), GetParam().after);
}

// A missing key goes directly below the [General] header, and the header itself is created at the
// top when there is none. The added line ends in a bare line feed even among CRLF lines, which
// keep their own ends. With AccessCode both before the header and below it, the first is rewritten
// and the second removed, so one value remains.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniSet,
    ::testing::Values(SetCase{"NoFile", "", "[General]\nAccessCode=new\n"},
                      SetCase{"Replaced", "[General]\nAccessCode=old\nPcsAddress=1\n",
                              "[General]\nAccessCode=new\nPcsAddress=1\n"},
                      SetCase{"AddedToGeneral", "[General]\r\nPcsAddress=1\r\n[Other]\r\nx=1",
                              "[General]\r\nAccessCode=new\nPcsAddress=1\r\n[Other]\r\nx=1"},
                      SetCase{"UnknownLinesKept", "!!\n[General]\n;note\nAccessCode=old\n\n",
                              "!!\n[General]\nAccessCode=new\n;note\n\n"},
                      SetCase{"RepeatsDropped", "AccessCode=a\n[General]\nAccessCode=b\n",
                              "AccessCode=new\n[General]\n"},
                      SetCase{"OtherSectionsKeyKept", "[Other]\nAccessCode=x\n",
                              "[General]\nAccessCode=new\n[Other]\nAccessCode=x\n"},
                      SetCase{"HeaderWithoutLineEnd", "[General]", "[General]\nAccessCode=new\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
