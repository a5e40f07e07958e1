/*
 * Sorts events by their name field into errors, outcomes and steps; a name in neither set counts
 * as a step.
 */
#include "cli/EventKind.h"

#include <QSet>

namespace {

const QSet<QString> kErrors{"usage_error", "file_error", "no_access_code", "no_local_address"};
// Holding would_write here keeps a dry run's pairs visible under --quiet.
const QSet<QString> kOutcomes{"outcome",        "summary",         "transfer",    "handshake",
                              "connect_failed", "no_connect_back", "interrupted", "would_write",
                              "back",           "pcs_found",       "silent"};

} // namespace

EventKind KindOfEvent(const JsonObject& event) {
    const QJsonObject& fields = event.Fields();
    const QString name = fields.value("event").toString();
    if (kErrors.contains(name))
        return EventKind::Error;
    // An update server that could not start ends the update.
    const bool serverFailed = name == "server" && !fields.value("listening").toBool(true);
    // A server event without the listening flag counts as started and so stays a step.
    return kOutcomes.contains(name) || serverFailed ? EventKind::Outcome : EventKind::Step;
}
