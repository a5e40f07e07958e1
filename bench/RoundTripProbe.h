// Events posted to a widget from a thread of their own, one at a time, as an accessibility
// client or another program's request would arrive: each round trip is the time from the
// post until the widget's thread has handled it. The widget's thread must run its event loop
// until Done().
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

class RoundTripProbe {
public:
    RoundTripProbe(QObject& target, int count, std::chrono::milliseconds interval);
    ~RoundTripProbe();
    RoundTripProbe(const RoundTripProbe&) = delete;
    RoundTripProbe& operator=(const RoundTripProbe&) = delete;

    bool Done() const { return m_done; }
    // The round trips in milliseconds, once Done(); one that was never answered counts as
    // the longest wait.
    const std::vector<double>& Milliseconds() const { return m_milliseconds; }

private:
    void Probe(int count, std::chrono::milliseconds interval);
    double OneRoundTrip();

    QObject& m_target;
    std::vector<double> m_milliseconds;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
