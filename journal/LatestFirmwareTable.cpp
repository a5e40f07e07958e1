/*
 * Lays out one row per PCS in two passes over the same list: the first measures each row, the
 * second prints it. RowOf makes the cells for both passes, so the widths fit what is printed.
 */
#include "journal/LatestFirmwareTable.h"

namespace {

constexpr const char* kNone = "-";

std::string TimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate).toStdString();
}

TextColumns::Row RowOf(const LatestFirmware& latest) {
    const std::string later = latest.laterAttempt ? LaterAttemptText(latest) : kNone;
    // A PCS with no delivery still needs all eight cells, because TextColumns reads one for each
    // heading: the address, six dashes and the later attempt.
    if (!latest.delivered)
        return {latest.pcs, kNone, kNone, kNone, kNone, kNone, kNone, later};
    const JournalRecord& delivered = *latest.delivered;
    return {latest.pcs,
            TimeText(delivered.time),
            delivered.fileName,
            delivered.fileSha256,
            delivered.user,
            delivered.frontEnd,
            delivered.back ? delivered.back->text : kNone,
            later};
}

} // namespace

std::string LatestFirmwareTable(const std::vector<LatestFirmware>& lines) {
    // One flag a heading: a ninth column needs a ninth flag here and a cell in both returns of
    // RowOf.
    TextColumns columns(
        {"PCS", "TIME", "FIRMWARE", "SHA-256", "USER", "FRONT END", "BACK", "SINCE THEN"},
        std::vector<bool>(8, false));
    for (const LatestFirmware& latest : lines)
        columns.Measure(RowOf(latest));
    std::string text = columns.Header();
    for (const LatestFirmware& latest : lines)
        text += columns.Line(RowOf(latest));
    return text;
}

std::string LaterAttemptText(const LatestFirmware& latest) {
    if (!latest.laterAttempt)
        return {};
    const JournalRecord& attempt = *latest.laterAttempt;
    return attempt.outcome + ' ' + TimeText(attempt.time) + ' ' + attempt.fileName;
}
