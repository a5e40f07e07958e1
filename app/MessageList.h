// The main window's message list. It keeps the newest lines up to a bound that no real job
// reaches, and an address refused again and again shows as one line with a count.
#pragma once

#include "platform/ListBox.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

class MessageList {
public:
    static constexpr int kMostLines = 10000;

    CWnd& Control() { return m_list; }
    void AddLine(const std::string& text);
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

    void DropOldestLine();

    CListBox m_list;
    std::uint64_t m_dropped = 0; // lines dropped from the top so far
    std::unordered_map<std::string, Refusals> m_refusals;
    std::map<std::uint64_t, std::string> m_refusalLines; // line → address
};
