/*
 * Puts UTF-8 text on the system clipboard through QGuiApplication.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void CopyTextToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
