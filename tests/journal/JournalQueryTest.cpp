// Which records `kestrel-cli journal --since --pcs --sha256 --firmware` lets through.
#include "journal/JournalQuery.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

namespace {

// Seconds are fixed at 0 and the month at December 2026, so Utc(17, 8, 30) is
// 2026-12-17T08:30:00Z.
QDateTime Utc(int day, int hour, int minute, int millisecond = 0) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, 0, millisecond), Qt::UTC);
}

TEST(JournalSince, DatesAndDateTimesWithTheirOffsetMeanTheseMoments) {
    // The offset is subtracted to reach UTC: 08:30 at +02:00 is 06:30, and 23:30 at -01:30 passes
    // midnight to 01:00 on the 18th. A bare date means its first moment in UTC.
    const std::pair<const char*, QDateTime> cases[] = {
        {"2026-12-17", Utc(17, 0, 0)},
        {"2026-12-17T08:30:00Z", Utc(17, 8, 30)},
        {"2026-12-17t08:30:00z", Utc(17, 8, 30)},
        {"2026-12-17 08:30:00Z", Utc(17, 8, 30)},
        {"2026-12-17T08:30:00+02:00", Utc(17, 6, 30)},
        {"2026-12-17T23:30:00-01:30", Utc(18, 1, 0)},
        {"2026-12-17T08:30:00.250Z", Utc(17, 8, 30, 250)},
    };
    for (const auto& [text, moment] : cases) {
        const std::optional<QDateTime> since = ParseJournalSince(text);
        // ASSERT stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(since) << text;
        EXPECT_EQ(*since, moment) << text << " read as " << since->toString().toStdString();
    }
}

TEST(JournalSince, AnythingElseIsRefused) {
    // A time needs its seconds and its zone, a date must exist in the calendar, and surrounding
    // spaces are not trimmed.
    for (const char* text :
         {"", "yesterday", "17.12.2026", "2026-12-17T08:30:00", "2026-12-17T08:30Z", "2026-13-01",
          "2026-02-30", "2026-12-17T25:00:00Z", "2026-12-17 ", " 2026-12-17",
          "2026-12-17T08:30:00+2"})
        EXPECT_FALSE(ParseJournalSince(text)) << text;
}

TEST(JournalQuery, SinceIncludesItsOwnMomentAndPcsMatchesOnlyItsAddress) {
    const JournalRecord record = FirmwareRecord("127.0.0.2", Utc(17, 8, 30, 250));
    struct Case {
        const char* name;
        JournalQuery query;
        bool matches;
    };
    const Case cases[] = {
        {"no filter", {}, true},
        {"since that moment", {Utc(17, 8, 30, 250), std::nullopt}, true},
        {"since a millisecond later", {Utc(17, 8, 30, 251), std::nullopt}, false},
        {"that PCS", {std::nullopt, "127.0.0.2"}, true},
        {"another PCS", {std::nullopt, "127.0.0.20"}, false},
        {"both, matching", {Utc(17, 0, 0), "127.0.0.2"}, true},
        {"both, later", {Utc(18, 0, 0), "127.0.0.2"}, false},
        {"the whole digest", {.sha256Prefix = std::string(64, 'a')}, true},
        {"its first eight digits", {.sha256Prefix = "aaaaaaaa"}, true},
        {"another digest's start", {.sha256Prefix = "aaaaaaab"}, false},
        {"the file's name", {.fileName = "pcs-fw-2.3.bin"}, true},
        {"another name", {.fileName = "pcs-fw-2.4.bin"}, false},
        {"a name that only starts the same", {.fileName = "pcs-fw-2.3"}, false},
        {"digest and name of the same file",
         {.sha256Prefix = "aaaaaaaa", .fileName = "pcs-fw-2.3.bin"},
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesJournalQuery(record, c.query), c.matches) << c.name;
}

// Eight digits name one file among a site's few; fewer would match files by chance.
TEST(JournalSha256Prefix, EightToSixtyFourHexDigitsInEitherCaseReadAsLowerCase) {
    // The length limits are tested from outside, at 7 and 65 digits. Upper case is folded to
    // lower, the case of the sample digests it is matched against; a trailing space is refused,
    // not trimmed.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"7edcf761", "7edcf761"},
        {"7EDCF761", "7edcf761"},
        {std::string(64, 'F'), std::string(64, 'f')},
        {"7edcf76", std::nullopt},
        {std::string(65, 'a'), std::nullopt},
        {"7edcf76g", std::nullopt},
        {"7edcf761 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, prefix] : cases)
        EXPECT_EQ(ParseSha256Prefix(text), prefix) << text;
}

} // namespace
