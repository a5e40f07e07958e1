#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <stdexcept>

void RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                    const std::string& what) {
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(what + " did not happen within " +
                                     std::to_string(limit.count()) + " ms");
        // The bound on each wait lets the deadline be seen while nothing happens.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}
