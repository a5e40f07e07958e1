// The main window's message list. It keeps the newest lines up to a bound that no real job
// reaches, and an address refused again and again shows as one line with a count. Lines that
// may come in a flood (the PCS's texts) wait a moment and go into the list together.
#pragma once

#include "platform/ListBox.h"

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class MessageList {
public:
    static constexpr int kMostLines = 10000;
    // A flood of texts costs the list one update a tenth of a second or a thousand texts,
    // whichever comes first, and an engineer still sees each text as it comes.
    static constexpr std::chrono::milliseconds kQueueDelay{100};
    static constexpr std::size_t kMostQueued = 1000;

    MessageList();

    CWnd& Control() { return m_list; }
    // Every line added at once comes after the queued ones.
    void AddLine(const std::string& text);
    // Goes into the list with the others queued by the end of kQueueDelay, or at once when
    // kMostQueued lines wait.
    void QueueLine(const std::string& text);
    // "<address>refused" the first time; later refusals count up in that same line while
    // it is still in the list.
    void AddRefusal(const std::string& address);

    int GetCount() const { return m_list.GetCount(); }
    std::string GetText(int index) const { return m_list.GetText(index); }

private:
    struct Refusals {
        std::uint64_t line = 0; // counted from the first line ever added
        std::uint64_t count = 0;
    };

    void FlushQueue();
    void MakeRoomFor(std::size_t lines);

    CListBox m_list;
    std::vector<std::string> m_queued;
    QTimer m_flush;
    std::uint64_t m_dropped = 0; // lines dropped from the top so far
    std::unordered_map<std::string, Refusals> m_refusals;
    std::map<std::uint64_t, std::string> m_refusalLines; // line → address
};
