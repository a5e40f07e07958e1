// A record as one JSON line: what it holds, that it reads back, and which lines are damaged.
#include "journal/JournalLine.h"
#include "SampleRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

const QDateTime kTime = UtcTime("2026-12-17T11:17:40.123Z");

// Text that is not a JSON object comes back as an empty object rather than an error, so a
// malformed line shows up as missing keys.
QJsonObject ObjectOf(const std::string& line) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

// A set drops the order of keys, so the comparisons below depend on which fields exist and not on
// where they stand in the line.
std::set<std::string> KeysOf(const QJsonObject& object) {
    std::set<std::string> keys;
    for (const QString& key : object.keys())
        keys.insert(key.toStdString());
    return keys;
}

// The record is taken by value, so the sample passed in is changed as a copy; nullopt stands for a
// return described in words without a measured time.
JournalRecord WithBack(JournalRecord record, std::optional<double> seconds) {
    record.back = JournalBack{seconds, "came back"};
    return record;
}

// Quotes, a tab, a line break and multi-byte UTF-8 are what JSON has to escape or carry through
// unchanged; a raw line break would split the record in two.
JournalRecord WithOddText(JournalRecord record) {
    record.fileName = "Prüfung \"neu\"\t.bin";
    record.message = "line one\nline two \xE6\xB5\x8B";
    return record;
}

JournalRecord Signed(JournalRecord record) {
    record.signerKey = "DCBA7CB4F3CCA0F7";
    record.trustedComment = "MVQ417 2.4.1 \"qualified\"";
    return record;
}

JournalRecord SentUnsigned(JournalRecord record) {
    record.sentUnsigned = "the firmware is not signed: there is no fw.bin.minisig";
    return record;
}

TEST(JournalLine, EveryKindOfRecordReadsBackAsItWasWritten) {
    const std::pair<const char*, JournalRecord> cases[] = {
        {"firmware", FirmwareRecord("127.0.0.2", kTime)},
        {"batch", BatchRecord("127.0.0.3", kTime)},
        {"back after seconds", WithBack(FirmwareRecord("127.0.0.2", kTime), 31.5)},
        {"back as text alone", WithBack(BatchRecord("127.0.0.2", kTime), std::nullopt)},
        {"odd text", WithOddText(FirmwareRecord("127.0.0.2", kTime))},
        {"signed", Signed(FirmwareRecord("127.0.0.2", kTime))},
        {"sent unsigned", SentUnsigned(FirmwareRecord("127.0.0.2", kTime))},
    };
    for (const auto& [name, record] : cases) {
        const std::string line = FormatJournalLine(record);
        // The journal holds one record a line, so the line break from WithOddText must leave here
        // escaped.
        EXPECT_EQ(line.find('\n'), std::string::npos) << name;
        // Comparing the optional itself covers a refused line too: an empty optional equals no
        // record, so the test fails without dereferencing it.
        EXPECT_EQ(ParseJournalLine(line).record, record) << name << ": " << line;
    }
}

// Nothing beyond these fields may ever reach the file: the access code has no way in.
TEST(JournalLine, ALineHoldsTheKnownFieldsAndNoOther) {
    // The sets are compared for equality, so a field that goes missing fails the test as much as
    // one that is added. A new field in the format needs an entry here.
    const std::set<std::string> common{"time",   "front_end", "version", "user",
                                       "local",  "pcs",       "job",     "file",
                                       "sha256", "seconds",   "outcome", "message"};
    std::set<std::string> firmware = common;
    firmware.insert({"file_bytes", "acknowledged"});
    std::set<std::string> batch = common;
    batch.insert({"pairs_written", "pairs_in_file"});
    std::set<std::string> firmwareWithBack = firmware;
    firmwareWithBack.insert("back");

    const QJsonObject withBack =
        ObjectOf(FormatJournalLine(WithBack(FirmwareRecord("127.0.0.2", kTime), 3)));
    EXPECT_EQ(KeysOf(ObjectOf(FormatJournalLine(FirmwareRecord("127.0.0.2", kTime)))), firmware);
    EXPECT_EQ(KeysOf(ObjectOf(FormatJournalLine(BatchRecord("127.0.0.2", kTime)))), batch);
    EXPECT_EQ(KeysOf(withBack), firmwareWithBack);
    // The parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(KeysOf(withBack["back"].toObject()), (std::set<std::string>{"seconds", "text"}));
    std::set<std::string> signedFirmware = firmware;
    signedFirmware.insert({"signer_key", "trusted_comment"});
    std::set<std::string> unsignedFirmware = firmware;
    unsignedFirmware.insert("sent_unsigned");
    EXPECT_EQ(KeysOf(ObjectOf(FormatJournalLine(Signed(FirmwareRecord("127.0.0.2", kTime))))),
              signedFirmware);
    EXPECT_EQ(KeysOf(ObjectOf(FormatJournalLine(SentUnsigned(FirmwareRecord("127.0.0.2", kTime))))),
              unsignedFirmware);
}

TEST(JournalLine, TheTimeIsUtcToTheMillisecond) {
    // 12:17:40.123 at +01:00 is one hour earlier in UTC, 11:17:40.123Z; the milliseconds must
    // survive.
    const QDateTime inBerlin = UtcTime("2026-12-17T12:17:40.123+01:00");
    const QJsonObject line = ObjectOf(FormatJournalLine(FirmwareRecord("127.0.0.2", inBerlin)));
    EXPECT_EQ(line["time"].toString(), "2026-12-17T11:17:40.123Z");
}

using Damage = std::function<void(QJsonObject&)>;

// Starts from an undamaged line and applies one change, so a refusal can be put down to that
// change.
std::string Damaged(const Damage& damage) {
    QJsonObject object = ObjectOf(FormatJournalLine(FirmwareRecord("127.0.0.2", kTime)));
    damage(object);
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

TEST(JournalLine, DamagedLinesGiveAReasonAndNoRecord) {
    // Besides text that is no object, these cover a required field missing, a wrong type, a value
    // out of range and, last, a nested object lacking its own required field. A time without zone
    // is refused because it names no single moment.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut short", FormatJournalLine(FirmwareRecord("127.0.0.2", kTime)).substr(0, 40)},
        {"an array", "[1,2]"},
        {"no pcs", Damaged([](QJsonObject& o) { o.remove("pcs"); })},
        {"pcs a number", Damaged([](QJsonObject& o) { o["pcs"] = 7; })},
        {"unknown job", Damaged([](QJsonObject& o) { o["job"] = "flash"; })},
        {"no acknowledged", Damaged([](QJsonObject& o) { o.remove("acknowledged"); })},
        {"negative bytes", Damaged([](QJsonObject& o) { o["file_bytes"] = -1; })},
        {"fractional bytes", Damaged([](QJsonObject& o) { o["file_bytes"] = 1.5; })},
        {"seconds a text", Damaged([](QJsonObject& o) { o["seconds"] = "42"; })},
        {"time without zone", Damaged([](QJsonObject& o) { o["time"] = "2026-12-17T11:17:40"; })},
        {"time not a time", Damaged([](QJsonObject& o) { o["time"] = "yesterday"; })},
        {"back a text", Damaged([](QJsonObject& o) { o["back"] = "came back"; })},
        {"back without text", Damaged([](QJsonObject& o) {
             o["back"] = QJsonObject{{"seconds", 3}};
         })},
    };
    for (const auto& [name, line] : cases) {
        const ParsedJournalLine parsed = ParseJournalLine(line);
        EXPECT_FALSE(parsed.record) << name;
        EXPECT_FALSE(parsed.damage.empty()) << name;
        EXPECT_EQ(parsed.damage.find('\n'), std::string::npos) << name << ": " << parsed.damage;
    }
}

// A later front end may add a field; this reader keeps reading its lines.
TEST(JournalLine, AnUnknownFieldIsPassedOver) {
    const JournalRecord record = BatchRecord("127.0.0.2", kTime);
    QJsonObject object = ObjectOf(FormatJournalLine(record));
    object["firmware_version_after"] = "2.4";
    const std::string line = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    // Equality with the original shows that the extra field neither damages the line nor alters a
    // known field.
    EXPECT_EQ(ParseJournalLine(line).record, record);
}

} // namespace
