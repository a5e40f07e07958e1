// The window's history: the service record as a table, newest first, or each PCS's latest
// firmware, narrowed to a PCS and copied as text. It reads the record itself when it opens.
#pragma once

#include "journal/HistoryRows.h"
#include "journal/JournalLatest.h"
#include "platform/Dialog.h"
#include "platform/ListCtrl.h"

#include <vector>

class CHistoryDlg : public CDialog {
public:
    // Modal to the whole program, as the About box is: `parent` keeps the framework's shape.
    explicit CHistoryDlg(CWnd* parent = nullptr);

    // Enter in the filter must not close the history: the filter applies as it is typed.
    void OnOK() override {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadJournal();
    void ShowRows();
    void OnFilterChanged();
    void OnLatestClicked();
    void OnCopy();

    CListCtrl m_table;
    std::vector<JournalRecord> m_records; // oldest first
    JournalLatest m_latest;
    std::vector<HistoryRow> m_shown;
};
