#include "app/MessageList.h"

#include "res/Messages.h"

void MessageList::AddLine(const std::string& text) {
    m_list.AddString(text);
    if (m_list.GetCount() > kMostLines)
        DropOldestLine();
}

void MessageList::AddRefusal(const std::string& address) {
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

void MessageList::DropOldestLine() {
    m_list.DeleteString(0);
    // A refusal whose line is gone starts a line of its own next time.
    if (const auto refusal = m_refusalLines.find(m_dropped); refusal != m_refusalLines.end()) {
        m_refusals.erase(refusal->second);
        m_refusalLines.erase(refusal);
    }
    ++m_dropped;
}
