/*
 * Builds the JSON object from the parts that are present. QJsonObject keeps its keys sorted, so a
 * reader must look them up by name, not by position.
 */
#include "journal/LatestFirmwareLine.h"

#include "journal/JournalLine.h"

#include <QJsonDocument>

std::string FormatLatestFirmwareLine(const LatestFirmware& latest) {
    QJsonObject line{{"pcs", QString::fromStdString(latest.pcs)}};
    if (latest.delivered)
        line["delivered"] = JournalObject(*latest.delivered);
    if (latest.laterAttempt)
        line["later"] = JournalObject(*latest.laterAttempt);
    return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString();
}
