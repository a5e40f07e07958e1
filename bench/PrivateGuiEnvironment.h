// The offscreen platform and settings in a folder of their own, so that a benchmark needs
// no display and never reads or writes the engineer's settings. Make it before QApplication.
#pragma once

#include "ScratchFolder.h"

class PrivateGuiEnvironment {
public:
    PrivateGuiEnvironment();

private:
    ScratchFolder m_settings;
};
