/*
 * Scans a typed address range and lists the PCS that answer, so that the ticked ones can be handed
 * to the caller. A click on the scan button parses the range and starts m_scan, whose reports come
 * back through the listener methods and drive the table, the bar and the buttons. Adding and
 * cancelling both stop the scan before the dialog ends. Addresses are in host order in the parsed
 * range, the row data and the result, but in network order on their way to and from the scan.
 */
#include "app/FindPcsDlg.h"

#include "platform/MessageBox.h"
#include "res/Messages.h"
#include "res/Templates.h"
#include "res/resource.h"
#include "session/DottedText.h"
#include "session/SiteAddressText.h"

#include <arpa/inet.h>

namespace Scan = Messages::Scan;

namespace {

std::string RangeAround(std::uint32_t address) {
    return DottedText(htonl(address & 0xFFFFFF00u)) + "/24";
}

} // namespace

struct FindPcsDlgMessageMap {
    static constexpr MessageMapEntry<CFindPcsDlg> kEntries[] = {
        {IDC_FIND_SCAN, Notification::Clicked, &CFindPcsDlg::OnBnClickedScan},
        {IDC_FIND_STOP, Notification::Clicked, &CFindPcsDlg::OnBnClickedStop},
        {IDC_FIND_ADD, Notification::Clicked, &CFindPcsDlg::OnBnClickedAddFound},
    };
};

CFindPcsDlg::CFindPcsDlg(std::uint32_t serverAddress, CWnd*)
    : CDialog(kFindPcsDialogTemplate), m_serverAddress(serverAddress),
      m_strRange(RangeAround(serverAddress)) {
    SetMessageMap<CFindPcsDlg>(FindPcsDlgMessageMap::kEntries);
}

// The scan goes first, closing its connections without a report to a dialog half gone.
CFindPcsDlg::~CFindPcsDlg() = default;

void CFindPcsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_FIND_RANGE, m_strRange);
    DDX_Control(pDX, IDC_FIND_RESULTS, m_listResults);
}

BOOL CFindPcsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_listResults.InsertColumn(0, Scan::ColumnPcs);
    m_listResults.InsertColumn(1, Scan::ColumnModel);
    m_listResults.InsertColumn(2, Scan::ColumnAnswerTime);
    m_progress.Create(PBS_SMOOTH, RECT{}, this, IDC_FIND_PROGRESS, "IDC_FIND_PROGRESS", "Progress");
    PlaceControl(m_progress, kFindPcsProgressPlace);
    // A range of one step keeps the bar valid until a scan sets its own number of addresses.
    m_progress.SetRange64(0, 1);
    return TRUE;
}

void CFindPcsDlg::OnBnClickedScan() {
    UpdateData(TRUE);
    const SiteAddressParse parse = ParseSiteAddresses(m_strRange);
    // A bad entry ends the click before the table is cleared, so the results of an earlier scan
    // stay.
    if (!parse.badEntry.empty()) {
        AfxMessageBox(Scan::NotARange + parse.badEntry, MB_ICONWARNING);
        return;
    }
    std::vector<std::uint32_t> addresses;
    for (const std::uint32_t address : parse.addresses)
        addresses.push_back(htonl(address));
    m_listResults.DeleteAllItems();
    m_progress.SetRange64(0, static_cast<std::int64_t>(addresses.size()));
    m_progress.SetPos64(0);
    // The buttons change before the start, so that a finish reported at once would not be
    // overwritten by this call.
    ShowScanning(true);
    m_scan.Start(std::move(addresses));
}

void CFindPcsDlg::OnBnClickedStop() {
    m_scan.Stop();
}

void CFindPcsDlg::OnBnClickedAddFound() {
    // The scan stops before the ticks are read, and the list is emptied so that it holds this
    // reading alone.
    m_scan.Stop();
    m_chosen.clear();
    for (int item = 0; item < m_listResults.GetItemCount(); ++item)
        if (m_listResults.GetCheck(item))
            m_chosen.push_back(static_cast<std::uint32_t>(m_listResults.GetItemData(item)));
    EndDialog(IDOK);
}

// Enter outside the range field ends the dialog as "Add found" does, never with a scan left on.
void CFindPcsDlg::OnOK() {
    OnBnClickedAddFound();
}

void CFindPcsDlg::OnCancel() {
    m_scan.Stop();
    CDialog::OnCancel();
}

// Silent addresses stay out of the table: it lists what can be added.
void CFindPcsDlg::OnPcsAnswered(const PcsScanAnswer& answer) {
    if (!answer.Answered())
        return;
    // The address goes into the row's data in host order, where OnBnClickedAddFound reads it back.
    // The index returned, not the one asked for, is used for the other columns and the tick.
    const int item = m_listResults.InsertItem(m_listResults.GetItemCount(), DottedText(answer.pcs),
                                              ntohl(answer.pcs));
    m_listResults.SetItemText(item, 1, answer.model);
    m_listResults.SetItemText(item, 2,
                              std::to_string(answer.answerTime.count()) + Scan::Milliseconds);
    m_listResults.SetCheck(item, answer.answer == ScanAnswer::RightModel);
}

void CFindPcsDlg::OnScanProgress(std::size_t done, std::size_t) {
    m_progress.SetPos64(static_cast<std::int64_t>(done));
}

// A scan that ran out and one that was stopped are treated alike: both make a new scan possible.
void CFindPcsDlg::OnScanFinished(bool) {
    ShowScanning(false);
}

void CFindPcsDlg::ShowScanning(bool scanning) {
    GetDlgItem(IDC_FIND_SCAN)->EnableWindow(!scanning);
    GetDlgItem(IDC_FIND_STOP)->EnableWindow(scanning);
}
