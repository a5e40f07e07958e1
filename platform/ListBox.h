// An unsorted list of text lines: every line goes to the end, and the list never
// scrolls by itself.
#pragma once

#include "platform/Wnd.h"

#include <string>

class CListBox : public CWnd {
public:
    int AddString(const std::string& text);
    int GetCount() const;
    std::string GetText(int index) const;
};
