/*
 * Converts a journal record to one line of JSON and back. Writing goes through JournalObject,
 * where optional parts are left out when they are empty. Reading goes through FieldReader, which
 * notes the first fault and lets the reading run on, so ParseJournalLine checks for damage once,
 * at the end. Field names and the choice of optional fields must agree between the Put and Read
 * functions.
 */
#include "journal/JournalLine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

constexpr const char* kFirmwareJob = "firmware";
constexpr const char* kBatchJob = "batch";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Seconds to the millisecond, so that a line does not carry a float's noise.
double Rounded(double seconds) {
    // 1.23456 becomes 1234.56, rounds to 1235 and is written as 1.235.
    return std::round(seconds * 1000.0) / 1000.0;
}

// The job decides which pair of counts the line carries. ReadWork asks for the same pair and
// treats a missing count as damage, so both must change together.
void PutWork(const JournalRecord& record, QJsonObject& line) {
    if (record.job == JournalJob::Firmware) {
        line["job"] = kFirmwareJob;
        line["file_bytes"] = qint64(record.fileBytes);
        line["acknowledged"] = qint64(record.bytesAcknowledged);
    } else {
        line["job"] = kBatchJob;
        line["pairs_written"] = qint64(record.pairsWritten);
        line["pairs_in_file"] = qint64(record.pairsInFile);
    }
}

// Only what there is: a line of a file sent with no trusted key installed has none of them.
void PutSignature(const JournalRecord& record, QJsonObject& line) {
    if (!record.signerKey.empty())
        line["signer_key"] = Text(record.signerKey);
    if (!record.trustedComment.empty())
        line["trusted_comment"] = Text(record.trustedComment);
    if (!record.sentUnsigned.empty())
        line["sent_unsigned"] = Text(record.sentUnsigned);
}

// The seconds are left out when unknown rather than written as zero, and ReadBack then leaves them
// unset.
QJsonObject BackObject(const JournalBack& back) {
    QJsonObject object{{"text", Text(back.text)}};
    if (back.seconds)
        object["seconds"] = Rounded(*back.seconds);
    return object;
}

// Reads fields by name and keeps the first thing wrong with them.
class FieldReader {
public:
    explicit FieldReader(QJsonObject object) : m_object(std::move(object)) {}

    // A missing key yields an undefined value, which is not a string either, so absent and
    // mistyped fields are reported alike. The caller then gets an empty string and carries on;
    // what was read counts only while Damage is empty.
    std::string Text(const char* key) {
        const QJsonValue value = m_object.value(key);
        if (!value.isString())
            Fail(key, "a text");
        return value.toString().toStdString();
    }
    std::int64_t Count(const char* key) {
        const QJsonValue value = m_object.value(key);
        // JSON has a single number type, so whole numbers are told by comparing with their floor:
        // 12 passes, 12.5 and -1 fail.
        if (!value.isDouble() || value.toDouble() < 0 ||
            value.toDouble() != std::floor(value.toDouble()))
            Fail(key, "a whole number");
        return value.toInteger();
    }
    double Seconds(const char* key) {
        const QJsonValue value = m_object.value(key);
        if (!value.isDouble() || value.toDouble() < 0)
            Fail(key, "a number of seconds");
        return value.toDouble();
    }
    void Fail(const char* key, const char* wanted) {
        // Later faults often follow from the first. Without a time field the text check fails
        // first and the date check after it, and the message stays "time" is not a text.
        if (m_damage.empty())
            m_damage = std::string("\"") + key + "\" is not " + wanted;
    }
    const std::string& Damage() const { return m_damage; }

private:
    QJsonObject m_object;
    std::string m_damage;
};

QDateTime ReadTime(FieldReader& fields) {
    const QString text = QString::fromStdString(fields.Text("time"));
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The letter is checked apart from the date, because Qt also accepts a time with no zone,
    // which it takes as local, or with an offset such as +02:00. Both are refused here, while
    // JournalObject writes UTC with its Z.
    if (!time.isValid() || !text.endsWith('Z'))
        fields.Fail("time", "a UTC time");
    return time.toUTC();
}

void ReadWork(FieldReader& fields, JournalRecord& record) {
    const std::string job = fields.Text("job");
    if (job == kFirmwareJob) {
        record.job = JournalJob::Firmware;
        record.fileBytes = fields.Count("file_bytes");
        record.bytesAcknowledged = fields.Count("acknowledged");
    } else if (job == kBatchJob) {
        record.job = JournalJob::Batch;
        record.pairsWritten = fields.Count("pairs_written");
        record.pairsInFile = fields.Count("pairs_in_file");
    } else {
        // A missing job also ends up here, but its earlier fault, that it is not a text, is the
        // one kept.
        fields.Fail("job", "\"firmware\" or \"batch\"");
    }
}

std::optional<JournalBack> ReadBack(const QJsonObject& object, FieldReader& fields) {
    // Absence is normal and leaves no damage, whereas a value of the wrong kind spoils the whole
    // line.
    if (!object.contains("back"))
        return std::nullopt;
    if (!object.value("back").isObject()) {
        fields.Fail("back", "an object");
        return std::nullopt;
    }
    const QJsonObject backObject = object.value("back").toObject();
    // The nested object gets its own reader, since its keys "text" and "seconds" would otherwise
    // be reported as if they stood at the top level. Any fault inside is passed up as one fault of
    // "back".
    FieldReader backFields(backObject);
    JournalBack back{std::nullopt, backFields.Text("text")};
    if (backObject.contains("seconds"))
        back.seconds = backFields.Seconds("seconds");
    if (!backFields.Damage().empty())
        fields.Fail("back", "a text with its seconds");
    return back;
}

void ReadSignature(const QJsonObject& object, FieldReader& fields, JournalRecord& record) {
    // Presence is tested first because Text would record an absent field as damage. A field that
    // is there but is not a text still makes the line damaged.
    if (object.contains("signer_key"))
        record.signerKey = fields.Text("signer_key");
    if (object.contains("trusted_comment"))
        record.trustedComment = fields.Text("trusted_comment");
    if (object.contains("sent_unsigned"))
        record.sentUnsigned = fields.Text("sent_unsigned");
}

// The order of these calls decides which fault is reported when several fields are wrong. The
// record is filled in even then, with empty or default values, and it is up to the caller to
// discard it.
JournalRecord ReadRecord(const QJsonObject& object, FieldReader& fields) {
    JournalRecord record;
    record.time = ReadTime(fields);
    record.frontEnd = fields.Text("front_end");
    record.version = fields.Text("version");
    record.user = fields.Text("user");
    record.localAddress = fields.Text("local");
    record.pcsAddress = fields.Text("pcs");
    ReadWork(fields, record);
    record.fileName = fields.Text("file");
    record.fileSha256 = fields.Text("sha256");
    record.seconds = fields.Seconds("seconds");
    record.outcome = fields.Text("outcome");
    record.message = fields.Text("message");
    record.back = ReadBack(object, fields);
    ReadSignature(object, fields, record);
    return record;
}

} // namespace

QJsonObject JournalObject(const JournalRecord& record) {
    // QJsonObject keeps its keys sorted, so the order written here does not set the order in the
    // line.
    QJsonObject line{
        {"time", record.time.toUTC().toString(Qt::ISODateWithMs)},
        {"front_end", Text(record.frontEnd)},
        {"version", Text(record.version)},
        {"user", Text(record.user)},
        {"local", Text(record.localAddress)},
        {"pcs", Text(record.pcsAddress)},
        {"file", Text(record.fileName)},
        {"sha256", Text(record.fileSha256)},
        {"seconds", Rounded(record.seconds)},
        {"outcome", Text(record.outcome)},
        {"message", Text(record.message)},
    };
    PutWork(record, line);
    PutSignature(record, line);
    if (record.back)
        line["back"] = BackObject(*record.back);
    return line;
}

std::string FormatJournalLine(const JournalRecord& record) {
    // The compact form adds no line breaks, and JSON escapes those inside texts, so a message of
    // several lines still takes one line of the file.
    return QJsonDocument(JournalObject(record)).toJson(QJsonDocument::Compact).toStdString();
}

ParsedJournalLine ParseJournalLine(std::string_view line) {
    QJsonParseError error{};
    // The view need not end in a zero, so its length is passed along with its data.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, "not JSON: " + error.errorString().toStdString()};
    if (!document.isObject())
        return {std::nullopt, "not a JSON object"};
    FieldReader fields(document.object());
    JournalRecord record = ReadRecord(document.object(), fields);
    // One fault drops the whole record: a caller gets either a complete record or the damage text,
    // not a half-read record.
    if (!fields.Damage().empty())
        return {std::nullopt, fields.Damage()};
    return {std::move(record), {}};
}
