// A private temporary folder with XDG_STATE_HOME pointed at it for the length of a test.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class JournalFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_oldStateHome;
};

std::string FileText(const std::filesystem::path& path);
std::vector<std::string> FileLines(const std::filesystem::path& path);
mode_t ModeOf(const std::filesystem::path& path);
