// The program's settings: an INI file in the user's configuration folder.
#pragma once

#include <optional>
#include <string>

// Null when the setting is absent. A settings path that names no regular file reads as
// absent, with one line on standard error the first time.
std::optional<std::string> ReadProfileString(const std::string& key);

enum class ProfileWriteStatus { Written, PathIsSymlink, PathNotRegular, PathNotOwned, Failed };

struct ProfileWriteResult {
    ProfileWriteStatus status;
    std::string failure; // for Failed: what could not be done and why
};

// Replaces the file as a whole with a private copy that holds the setting and every other
// line of the old one. Refuses a path that is a symlink, no regular file or another user's.
ProfileWriteResult WriteProfileString(const std::string& key, const std::string& value);

// The user's folder of Kestrel's own files: $XDG_CONFIG_HOME/Kestrel, or ~/.config/Kestrel when
// that is unset or not an absolute path.
std::string UserSettingsFolder();

// kestrel.ini in that folder.
std::string ProfileFilePath();
