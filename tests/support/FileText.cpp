/*
 * Copies a file's bytes unchanged through a string stream into one string.
 */
#include "FileText.h"

#include <fstream>
#include <sstream>

std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}
