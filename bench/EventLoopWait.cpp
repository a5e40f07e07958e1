#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <stdexcept>

namespace {

// Wakes the loop for conditions that no event announces, such as a probe thread's end.
constexpr auto kWakeInterval = std::chrono::milliseconds(10);

} // namespace

void RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                    const std::string& what) {
    const QDeadlineTimer deadline(limit);
    QTimer wake;
    wake.start(kWakeInterval);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(what + " did not happen within " +
                                     std::to_string(limit.count()) + " ms");
        // Sleeps as the program's own loop does until something happens; never spins.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
