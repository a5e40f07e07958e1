/*
 * Gives each test a fresh temporary folder that XDG_STATE_HOME names, and puts the variable back
 * afterwards. The free functions read a file or its mode for the checks.
 */
#include "JournalFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

void JournalFolder::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-journal-XXXXXX");
    // mkdtemp overwrites the six X in this buffer, so the path is complete only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    if (const char* old = std::getenv("XDG_STATE_HOME"))
        m_oldStateHome = old;
    ::setenv("XDG_STATE_HOME", m_folder.c_str(), 1);
}

void JournalFolder::TearDown() {
    if (m_oldStateHome)
        ::setenv("XDG_STATE_HOME", m_oldStateHome->c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string FileText(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    // lstat reports a symlink itself, not its target; a failed call gives mode 0.
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}
