/*
 * Runs a step directly when already on the GUI thread, where a blocking queued call would
 * deadlock, or when no application exists.
 */
#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

void RunOnGuiThread(const std::function<void()>& step) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        step();
        return;
    }
    QMetaObject::invokeMethod(application, step, Qt::BlockingQueuedConnection);
}
