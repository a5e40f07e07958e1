#include "PrivateGuiEnvironment.h"

#include <cstdlib>

PrivateGuiEnvironment::PrivateGuiEnvironment() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", m_settings.Folder().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", m_settings.Folder().c_str(), 1);
}
