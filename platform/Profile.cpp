#include "platform/Profile.h"

#include <QFile>
#include <QSettings>
#include <sys/stat.h>

namespace {

QSettings OpenSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kestrel"),
                     QStringLiteral("kestrel"));
}

} // namespace

std::optional<std::string> ReadProfileString(const std::string& key) {
    const QSettings settings = OpenSettings();
    const QVariant value = settings.value(QString::fromStdString(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

bool WriteProfileString(const std::string& key, const std::string& value) {
    // The file is created private, so it is never readable by others even briefly.
    const mode_t previousMask = ::umask(077);
    QSettings settings = OpenSettings();
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings.sync();
    ::umask(previousMask);
    const bool written = settings.status() == QSettings::NoError;
    return written && QFile::setPermissions(settings.fileName(),
                                            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::string ProfileFilePath() {
    return OpenSettings().fileName().toStdString();
}
