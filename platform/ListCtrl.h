// A report view as the program sees it: columns with headings, one row per item, rows found
// by their index in the order shown (the view keeps itself sorted by the chosen column, so
// keep a row's own key as its item data and find it again with FindItemData). A table made
// with ControlStyle::CheckBoxes has a check box in each row's first cell.
#pragma once

#include "platform/Wnd.h"

#include <string>
#include <vector>

class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT,
                     int width = -1);
    // Returns the row's index once it stands in the view's order, or -1.
    int InsertItem(int item, const std::string& text);
    // The data is also the first column's sort key, so addresses sort as numbers.
    int InsertItem(int item, const std::string& text, DWORD_PTR data);
    BOOL SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    DWORD_PTR GetItemData(int item) const;
    int FindItemData(DWORD_PTR data) const; // -1: no row holds it
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;

    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);

    UINT GetSelectedCount() const;
    std::vector<int> GetSelectedItems() const; // in the order shown
    void SetItemState(int item, BOOL selected);

    // The cell shows a bar filled to `percent` (0-100) with its text over it; a negative
    // percentage makes it a plain cell again.
    BOOL SetItemProgress(int item, int subItem, int percent, const std::string& text);
    void SortItems(int column, BOOL ascending = TRUE);
};
