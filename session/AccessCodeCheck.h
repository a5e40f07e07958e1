// The typed code checked against the stored record on a thread of its own: the check is slow
// on purpose, and the event loop must go on meanwhile. The result comes back through the
// event loop; a check whose owner has gone ends unheard.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class AccessCodeCheck {
public:
    // `typed` is copied for the thread, which wipes its copy when done. `done` may destroy
    // the check.
    AccessCodeCheck(const std::string& typed, std::function<void(bool matches)> done);
    ~AccessCodeCheck();
    AccessCodeCheck(const AccessCodeCheck&) = delete;
    AccessCodeCheck& operator=(const AccessCodeCheck&) = delete;

private:
    struct Shared;

    void OnChecked();

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_fallback;
    std::function<void(bool)> m_done;
};
