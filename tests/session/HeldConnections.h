// Listening sockets on port 502 of loopback addresses that accept every connection and never
// answer, counting how many are open at once: a stand-in for PCS that take the connection and
// stay silent, to see how many connections a job keeps open side by side.
#pragma once

#include <QSocketNotifier>
#include <memory>
#include <string>
#include <vector>

class HeldConnections {
public:
    explicit HeldConnections(const std::vector<std::string>& addresses);
    ~HeldConnections();
    HeldConnections(const HeldConnections&) = delete;
    HeldConnections& operator=(const HeldConnections&) = delete;

    std::size_t Accepted() const { return m_accepted; }
    std::size_t MostOpen() const { return m_mostOpen; }

private:
    void AcceptAll(int listener);
    void ForgetClosed();

    std::vector<int> m_listeners;
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
    std::vector<int> m_open;
    std::size_t m_accepted = 0;
    std::size_t m_mostOpen = 0;
};
