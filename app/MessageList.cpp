#include "app/MessageList.h"

#include "res/Messages.h"

MessageList::MessageList() {
    m_flush.setSingleShot(true);
    m_flush.setInterval(kQueueDelay);
    QObject::connect(&m_flush, &QTimer::timeout, [this] { FlushQueue(); });
}

void MessageList::AddLine(const std::string& text) {
    FlushQueue();
    MakeRoomFor(1);
    m_list.AddString(text);
}

void MessageList::QueueLine(const std::string& text) {
    m_queued.push_back(text);
    if (m_queued.size() >= kMostQueued)
        FlushQueue();
    else if (!m_flush.isActive())
        m_flush.start();
}

void MessageList::AddRefusal(const std::string& address) {
    // First: the queued lines may push the refusal's line out of the list.
    FlushQueue();
    const auto known = m_refusals.find(address);
    if (known == m_refusals.end()) {
        AddLine(address + Messages::ClientRefused);
        const std::uint64_t line = m_dropped + static_cast<std::uint64_t>(m_list.GetCount() - 1);
        m_refusals[address] = {line, 1};
        m_refusalLines[line] = address;
        return;
    }
    Refusals& refusals = known->second;
    ++refusals.count;
    const int index = static_cast<int>(refusals.line - m_dropped);
    m_list.DeleteString(index);
    m_list.InsertString(index, address + Messages::ClientRefused + Messages::RefusalCountOpen +
                                   std::to_string(refusals.count) + Messages::RefusalCountClose);
}

void MessageList::FlushQueue() {
    m_flush.stop();
    if (m_queued.empty())
        return;
    MakeRoomFor(m_queued.size());
    m_list.AddStrings(m_queued);
    m_queued.clear();
}

// Drops the oldest lines in one update so that `lines` more stay within kMostLines.
void MessageList::MakeRoomFor(std::size_t lines) {
    const auto excess = static_cast<std::int64_t>(m_list.GetCount()) +
                        static_cast<std::int64_t>(lines) - kMostLines;
    if (excess <= 0)
        return;
    m_list.DeleteStrings(0, static_cast<int>(excess));
    m_dropped += static_cast<std::uint64_t>(excess);
    // A refusal whose line is gone starts a line of its own next time.
    const auto kept = m_refusalLines.lower_bound(m_dropped);
    for (auto gone = m_refusalLines.begin(); gone != kept; ++gone)
        m_refusals.erase(gone->second);
    m_refusalLines.erase(m_refusalLines.begin(), kept);
}
