// SIGINT, SIGTERM and SIGHUP as events of the event loop: the handler only writes the
// signal's number into a pipe, which the loop and kestrel-cli's code prompt both watch.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

class StopSignals {
public:
    // Catches the signals from now on; `stop` gets the first one's number. A newer one takes
    // the signals over while both live.
    explicit StopSignals(std::function<void(int signal)> stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once a signal has come.
    int Descriptor() const;
    // The first signal that came, or 0.
    int Caught() const;

private:
    void OnSignal();

    std::function<void(int)> m_stop;
    int m_pipe[2] = {-1, -1}; // [0] read, [1] written by the handler
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_caught = 0;
};
