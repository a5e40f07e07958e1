/*
 * Only builds path text: no folder is created or checked here, and the older file sits beside the
 * current one under a longer name.
 */
#include "journal/JournalPath.h"

#include <QDir>
#include <cstdlib>

std::string JournalFilePath() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const std::string folder = stateHome && stateHome[0] == '/'
                                   ? std::string(stateHome)
                                   : QDir::homePath().toStdString() + "/.local/state";
    return folder + "/Kestrel/journal.jsonl";
}

std::string OlderJournalFilePath(const std::string& path) {
    return path + ".1";
}
