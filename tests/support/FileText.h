// A small file's bytes, for tests that read back or damage what a tool wrote.
#pragma once

#include <filesystem>
#include <string>

// Empty when the file cannot be read.
std::string ReadFileText(const std::filesystem::path& file);
