// Overwrites text that held the access code before its memory is given back.
#pragma once

#include <string.h>
#include <string>

inline void WipeSecret(std::string& text) {
    ::explicit_bzero(text.data(), text.size());
    text.clear();
}
