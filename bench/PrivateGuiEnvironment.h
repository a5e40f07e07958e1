// The offscreen platform and settings in a folder of their own, so that a benchmark needs
// no display and never reads or writes the engineer's settings. Make it before QApplication.
#pragma once

#include "ScratchFolder.h"

#include <string>

class PrivateGuiEnvironment {
public:
    PrivateGuiEnvironment();

    // Stores the record that typed access codes are checked against, so that a handshake
    // with `code` sends it. Throws when the settings cannot be written.
    void StoreAccessCode(const std::string& code) const;

private:
    ScratchFolder m_settings;
};
