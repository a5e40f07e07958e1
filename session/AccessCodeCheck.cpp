/*
 * Compares a typed code with the stored record on a detached thread and brings the result back
 * through a pipe. The thread stores the result and writes one byte, which makes the notifier call
 * OnChecked in the event loop. The thread holds the shared state and not the check itself, so the
 * check can be destroyed while the thread still runs.
 */
#include "session/AccessCodeCheck.h"

#include "access/AccessCodeSetting.h"
#include "platform/PasswordDigest.h"
#include "platform/SecretMemory.h"

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// What the thread and its owner share; the last of the two to let go closes the pipe.
struct AccessCodeCheck::Shared {
    // An end still at -1 was never opened, and the destructor skips it.
    int pipe[2] = {-1, -1};
    std::atomic<bool> matches = false;

    ~Shared() {
        for (const int end : pipe)
            if (end >= 0)
                ::close(end);
    }
};

namespace {

bool IsAccessCode(const std::string& typed) {
    const std::optional<AccessCodeRecord> record = LoadAccessCodeRecord();
    // With no stored record, no typed code matches.
    return record && MatchesAccessCode(typed, *record);
}

} // namespace

AccessCodeCheck::AccessCodeCheck(const std::string& typed, std::function<void(bool)> done)
    : m_shared(std::make_shared<Shared>()), m_done(std::move(done)) {
    if (::pipe2(m_shared->pipe, O_CLOEXEC) != 0) {
        // Without a pipe the check runs here: slower for the window, the same result.
        m_shared->matches = IsAccessCode(typed);
        m_fallback.setSingleShot(true);
        QObject::connect(&m_fallback, &QTimer::timeout, &m_fallback, [this] { OnChecked(); });
        // The zero timer keeps the promise of the normal path: the callback comes from the event
        // loop, not from inside the constructor.
        m_fallback.start(0);
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_shared->pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { OnChecked(); });
    std::thread([shared = m_shared, code = typed]() mutable {
        // Stored before the byte is written, so OnChecked finds the result in place.
        shared->matches = IsAccessCode(code);
        WipeSecret(code);
        ReleaseThreadDigestState();
        const char done = 1;
        [[maybe_unused]] const ssize_t written = ::write(shared->pipe[1], &done, 1);
    }).detach();
}

AccessCodeCheck::~AccessCodeCheck() = default;

void AccessCodeCheck::OnChecked() {
    // The byte is never read, so the pipe stays readable and a remaining notifier would fire
    // again.
    m_notifier.reset();
    // A copy, since the callback may destroy this check and m_done with it.
    const std::function<void(bool)> done = m_done;
    done(m_shared->matches);
}
