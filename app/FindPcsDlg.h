// The "Find PCS" dialog: a range scanned for PCS by the session's scan, the PCS that answered
// in a table (the right model ticked, others unticked with their model), and the ticked ones
// handed back by "Add found".
#pragma once

#include "platform/Dialog.h"
#include "platform/ListCtrl.h"
#include "platform/ProgressCtrl.h"
#include "session/PcsScan.h"

#include <cstdint>
#include <string>
#include <vector>

class CFindPcsDlg : public CDialog, private PcsScanListener {
public:
    // `serverAddress` (host order) gives the range first shown: its /24.
    CFindPcsDlg(std::uint32_t serverAddress, CWnd* parent = nullptr);
    ~CFindPcsDlg() override;

    // The ticked rows' addresses in host order, as the site's address text gives them.
    const std::vector<std::uint32_t>& Chosen() const { return m_chosen; }

    void OnBnClickedScan();
    void OnBnClickedStop();
    void OnBnClickedAddFound();
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnPcsAnswered(const PcsScanAnswer& answer) override;
    void OnScanProgress(std::size_t done, std::size_t total) override;
    void OnScanFinished(bool stopped) override;
    void ShowScanning(bool scanning);

    std::uint32_t m_serverAddress;
    std::string m_strRange;
    CListCtrl m_listResults;
    CProgressCtrl m_progress;
    PcsScan m_scan{*this};
    std::vector<std::uint32_t> m_chosen;
};
