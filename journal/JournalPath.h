// Where the service record lives: the user's state folder, as the XDG rules name it.
#pragma once

#include <string>

// $XDG_STATE_HOME/Kestrel/journal.jsonl, or ~/.local/state/Kestrel/journal.jsonl when that
// variable is unset, empty or not an absolute path.
std::string JournalFilePath();

// The older file the record moves to when it is full.
std::string OlderJournalFilePath(const std::string& path);
