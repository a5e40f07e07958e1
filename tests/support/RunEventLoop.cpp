#include "RunEventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool RunEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    // Wakes the loop to look again, so that it sleeps between events instead of spinning.
    QTimer look;
    look.start(std::chrono::milliseconds(10));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
