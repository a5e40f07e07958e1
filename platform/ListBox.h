// An unsorted list of text lines: every line goes to the end. The list follows its newest
// line while it shows the bottom; scrolled up by the engineer, it stays where it was.
#pragma once

#include "platform/Wnd.h"

#include <string>
#include <vector>

class CListBox : public CWnd {
public:
    int AddString(const std::string& text);
    // Puts the lines at the end in one update of the list.
    void AddStrings(const std::vector<std::string>& texts);
    // Puts the line before the one at index; at GetCount() it goes to the end.
    int InsertString(int index, const std::string& text);
    // Returns the count of lines left, or -1 for an index outside the list.
    int DeleteString(int index);
    // Takes `count` lines from `first` on in one update of the list.
    void DeleteStrings(int first, int count);
    int GetCount() const;
    std::string GetText(int index) const;
};
