/*
 * Writes lines with JsonLine, parses them with ParseFlatJsonObject and compares the fields,
 * including nested objects and text that breaks off.
 */
#include "FlatJson.h"
#include "JsonLine.h"

#include <gtest/gtest.h>

namespace {

// The simulator writes event lines with JsonLine and the test harness reads them with
// ParseFlatJsonObject: whatever bytes a peer sent must come back unchanged.
TEST(JsonRoundTripTest, FieldsComeBackAsTheyWereWritten) {
    // The null is appended as a char because a string built from a literal would end at it. The
    // bytes after gbk are not valid UTF-8.
    const std::string awkward = std::string("quote\" backslash\\ tab\t nl\n nul") + '\0' +
                                " gbk\xc4\xe3\xba\xc3 del\x7f end";
    const JsonLine line = JsonLine()
                              .AddText("event", "access")
                              .AddText("address", awkward)
                              .AddNumber("bytes", 4097)
                              .AddNumber("negative", -5)
                              .AddFlag("accepted", false)
                              .AddObject("map", JsonLine().AddNumber("4096", 1500));
    const auto fields = ParseFlatJsonObject(line.Text());
    // The parser returns every value as text: numbers and flags as written, a nested object as its
    // raw JSON.
    const std::map<std::string, std::string> expected = {
        {"event", "access"}, {"address", awkward},  {"bytes", "4097"},
        {"negative", "-5"},  {"accepted", "false"}, {"map", R"({"4096":1500})"}};
    EXPECT_EQ(fields, expected);
    // An event has to stay on one line, so the newline in the text must be escaped.
    EXPECT_EQ(line.Text().find('\n'), std::string::npos);
}

TEST(JsonRoundTripTest, NestedMapReadsAsItsOwnFlatObject) {
    const JsonLine line =
        JsonLine()
            .AddText("event", "registers")
            .AddObject("map", JsonLine().AddNumber("4096", 1500).AddNumber("4097", 0));
    // The inner object comes back as text and needs a second parse.
    const auto map = ParseFlatJsonObject(ParseFlatJsonObject(line.Text()).at("map"));
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"4096", "1500"}, {"4097", "0"}}));
}

TEST(JsonRoundTripTest, MalformedTextKeepsTheFieldsBeforeTheFault) {
    // The text ends inside the address value, so that field is left out altogether.
    const auto fields = ParseFlatJsonObject(R"({"event":"listening","port":502,"address":"127.)");
    EXPECT_EQ(fields,
              (std::map<std::string, std::string>{{"event", "listening"}, {"port", "502"}}));
}

} // namespace
