#include "RoundTripProbe.h"

#include <future>
#include <memory>

namespace {

// A round trip this long is far past any goal; waiting longer would only slow the run.
constexpr auto kLongestWait = std::chrono::seconds(1);

} // namespace

RoundTripProbe::RoundTripProbe(QObject& target, int count, std::chrono::milliseconds interval)
    : m_target(target), m_thread([this, count, interval] { Probe(count, interval); }) {}

RoundTripProbe::~RoundTripProbe() {
    m_thread.join();
}

void RoundTripProbe::Probe(int count, std::chrono::milliseconds interval) {
    for (int trip = 0; trip < count; ++trip) {
        m_milliseconds.push_back(OneRoundTrip());
        std::this_thread::sleep_for(interval);
    }
    m_done = true;
}

double RoundTripProbe::OneRoundTrip() {
    // Shared: an answer that comes after the wait gave up still has somewhere to go.
    auto handled = std::make_shared<std::promise<void>>();
    std::future<void> answer = handled->get_future();
    const auto posted = std::chrono::steady_clock::now();
    QMetaObject::invokeMethod(
        &m_target, [handled] { handled->set_value(); }, Qt::QueuedConnection);
    if (answer.wait_for(kLongestWait) != std::future_status::ready)
        return std::chrono::duration<double, std::milli>(kLongestWait).count();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted)
        .count();
}
