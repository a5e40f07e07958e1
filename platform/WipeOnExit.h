// Wipes a secret string when the scope that used it ends, on every way out.
#pragma once

#include "platform/SecretMemory.h"

#include <string>

class WipeOnExit {
public:
    explicit WipeOnExit(std::string& secret) : m_secret(secret) {}
    ~WipeOnExit() { WipeSecret(m_secret); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::string& m_secret;
};
