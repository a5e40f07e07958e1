#include "journal/JournalFiles.h"

#include "journal/JournalPath.h"

#include <QFile>
#include <QFileInfo>

namespace {

void ReadOneFile(const std::string& path, JournalFilesReading& result) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists() && !info.isSymLink())
        return;
    // A FIFO or device would block the read or never end it.
    if (!info.isFile()) {
        result.failures.push_back(path + " is not a regular file");
        return;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failures.push_back("cannot read " + path + ": " + file.errorString().toStdString());
        return;
    }
    const QByteArray text = file.readAll();
    ReadJournalText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), path,
                    result.reading);
}

} // namespace

JournalFilesReading ReadJournalFiles(const std::string& path) {
    JournalFilesReading result;
    ReadOneFile(OlderJournalFilePath(path), result);
    ReadOneFile(path, result);
    return result;
}
