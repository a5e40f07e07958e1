#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

void RunOnGuiThread(const std::function<void()>& step) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        // The window is gone and the program is ending: the worker ends with it.
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (QThread::currentThread() == application->thread()) {
        step();
        return;
    }
    QMetaObject::invokeMethod(application, step, Qt::BlockingQueuedConnection);
}
