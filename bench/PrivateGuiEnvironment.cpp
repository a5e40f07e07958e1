/*
 * Points Qt and the settings at a private folder through environment variables, overwriting values
 * already set. The folder member exists before the constructor's body runs, and its removal ends
 * the stored access code too.
 */
#include "PrivateGuiEnvironment.h"

#include "access/AccessCodeRecord.h"
#include "platform/Profile.h"

#include <cstdlib>
#include <stdexcept>

PrivateGuiEnvironment::PrivateGuiEnvironment() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", m_settings.Folder().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", m_settings.Folder().c_str(), 1);
}

void PrivateGuiEnvironment::StoreAccessCode(const std::string& code) const {
    const ProfileWriteResult written =
        WriteProfileString("AccessCode", FormatAccessCodeRecord(MakeAccessCodeRecord(code)));
    if (written.status != ProfileWriteStatus::Written)
        throw std::runtime_error("the access code could not be stored: " + written.failure);
}
