/*
 * Sets up the main window, owns the sessions that do its work and shuts them down. The constructor
 * binds the message map; OnInitDialog then creates the sessions, fills in the stored addresses and
 * arms the access worker as its last step. A caught signal takes the same way out as the close
 * box, and OnCancel stops the hashing and the three jobs before the base class ends the dialog.
 * The session pointers are empty until CreateSessions has run, so code that uses them relies on
 * that order.
 */
#include "app/KestrelDlg.h"

#include "app/AboutDlg.h"
#include "app/KestrelSettings.h"
#include "platform/Menu.h"
#include "res/Messages.h"
#include "res/Templates.h"
#include "res/resource.h"
#include "session/StallSetting.h"

// A named struct, because the dialog declares it a friend: the handlers it points to are private.
// The Delete key in the site list shares its handler with the remove button.
struct KestrelDlgMessageMap {
    static constexpr MessageMapEntry<CKestrelDlg> kEntries[] = {
        {IDC_UPDATE_NOW, Notification::Clicked, &CKestrelDlg::OnBnClickedUpdateNow},
        {IDC_CHOOSE_FIRMWARE, Notification::Clicked, &CKestrelDlg::OnBnClickedChooseFirmware},
        {IDC_PASSWORD, Notification::Changed, &CKestrelDlg::OnEnChangePassword},
        {IDC_SEND_PASSWORD, Notification::Clicked, &CKestrelDlg::OnBnClickedSendPassword},
        {IDC_START_SERVER, Notification::Clicked, &CKestrelDlg::OnBnClickedStartServer},
        {IDC_CONNECT, Notification::Clicked, &CKestrelDlg::OnBnClickedConnect},
        {IDC_BATCH_SETTING, Notification::Clicked, &CKestrelDlg::OnBnClickedBatchSetting},
        {IDC_SITE_ADD, Notification::Clicked, &CKestrelDlg::OnBnClickedSiteAdd},
        {IDC_SITE_REMOVE, Notification::Clicked, &CKestrelDlg::OnBnClickedSiteRemove},
        {IDC_SITE_LIST, Notification::KeyDelete, &CKestrelDlg::OnBnClickedSiteRemove},
        {IDC_SITE_CLEAR, Notification::Clicked, &CKestrelDlg::OnBnClickedSiteClear},
        {IDC_FIND_PCS, Notification::Clicked, &CKestrelDlg::OnBnClickedFindPcs},
        {IDC_WRITE_TO_SITE, Notification::Clicked, &CKestrelDlg::OnBnClickedWriteToSite},
        {IDC_HISTORY, Notification::Clicked, &CKestrelDlg::OnBnClickedHistory},
        {IDC_BATCH_PCS_IP, Notification::FieldChanged, &CKestrelDlg::OnIpnFieldChangedBatchPcsIp},
    };
};

CKestrelDlg::CKestrelDlg()
    : CDialog(kKestrelDialogTemplate), m_hIcon(AfxLoadIcon(IDR_MAINFRAME_ICON)) {
    SetMessageMap<CKestrelDlg>(KestrelDlgMessageMap::kEntries);
}

// The sessions go first: closing the window stops every run and stream without a word.
CKestrelDlg::~CKestrelDlg() = default;

void CKestrelDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_PCS_IP, m_ipPcs);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDX_Control(pDX, IDC_SERVER_IP, m_ipServer);
    DDX_Control(pDX, IDC_MESSAGES, m_listMessages.Control());
    DDX_Control(pDX, IDC_BATCH_PCS_IP, m_ipBatchPcs);
    DDX_Control(pDX, IDC_SITE_LIST, m_siteTable.Control());
    DDX_Control(pDX, IDC_WAIT_BACK_TIME, m_spinWaitBack);
    DDX_Control(pDX, IDC_FAILURE_LIMIT, m_spinFailureLimit);
}

BOOL CKestrelDlg::OnInitDialog() {
    // The base call comes first, as the steps below use the controls that the data exchange binds.
    CDialog::OnInitDialog();
    AppendAboutCommand();
    CreateSessions();
    InitSiteGroup();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(FALSE);
    // The handshake turns this button on later, through EnableChooseFirmware.
    GetDlgItem(IDC_CHOOSE_FIRMWARE)->EnableWindow(FALSE);
    GetDlgItem(IDC_PASSWORD)->EnableWindow(FALSE);
    m_ipPcs.SetAddress(LoadPcsAddress());
    m_ipBatchPcs.SetAddress(LoadBatchPcsAddress());
    // Without local addresses the window still opens, but the access worker stays unarmed, so
    // "Send password" starts no run.
    if (!FillLocalAddress()) {
        MessageBox(Messages::SocketLibraryFailed);
        return TRUE;
    }
    m_bAccessArmed = true;
    return TRUE;
}

void CKestrelDlg::CreateSessions() {
    SiteUpdateSettings settings;
    settings.session.stallLimit = LoadStallLimit();
    // Between the first PCS and the rest the engineer is asked.
    settings.askAfterFirstGroup = true;
    // The listener bases are private, so the conversion has to happen here, inside the class;
    // make_unique could not turn the dialog into its private base by itself. The two names also
    // show which role each session reports to.
    SiteUpdateListener& updateListener = *this;
    SiteWriteListener& batchListener = *this;
    m_siteUpdate = std::make_unique<SiteUpdate>(
        updateListener, settings, m_jobJournal,
        [this](const sockaddr_in& peer) { return IsUpdatePeer(peer); });
    m_siteWrite = std::make_unique<SiteWrite>(batchListener, BatchLimits{}, m_jobJournal);
    // Reports to the table's rows, while the session above reports to this dialog, so the two
    // kinds of write do not mix their results. Both use the default limits and the same journal.
    m_siteWriteAll = std::make_unique<SiteWrite>(m_siteWriteRows, BatchLimits{}, m_jobJournal);
    // A stop from outside takes the close box's way: every run and transfer stops and is
    // recorded before the program ends.
    m_stopSignals = std::make_unique<StopSignals>([this](int) { PerformSysCommand(SC_CLOSE); });
}

void CKestrelDlg::AppendAboutCommand() {
    CMenu* systemMenu = GetSystemMenu(FALSE);
    const std::string aboutText = LoadStringResource(IDS_ABOUTBOX);
    // Tested before anything is appended, so a missing menu or text leaves no stray separator
    // behind.
    if (systemMenu == nullptr || aboutText.empty())
        return;
    systemMenu->AppendMenu(MF_SEPARATOR);
    systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText);
}

void CKestrelDlg::OnSysCommand(UINT commandId, LPARAM param) {
    // Windows uses the low four bits of a system command for itself, so they are masked off:
    // 0xF012 compares as 0xF010. The About command's own id must therefore have those bits clear.
    if ((commandId & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg aboutBox;
        aboutBox.DoModal();
    } else {
        CDialog::OnSysCommand(commandId, param);
    }
}

// The transfers and a batch run under way are recorded as stopped by their jobs' stops.
void CKestrelDlg::OnCancel() {
    // Set before the stops, so that whatever they report already finds the window closing.
    m_bClosing = true;
    // No image exists until a firmware file has been opened, so this pointer is tested, whereas
    // the sessions date from OnInitDialog.
    if (m_firmwareImage)
        m_firmwareImage->StopHashing();
    m_siteWrite->Stop();
    m_siteWriteAll->Stop();
    m_siteUpdate->Stop();
    CDialog::OnCancel();
}

void CKestrelDlg::OnEnChangePassword() {
    // Noted even while a transfer holds the button, so that the edit is not forgotten when the
    // transfer ends.
    m_bPasswordEdited = true;
    // Held during a transfer; the transfer enables it when it ends.
    if (!m_bTransferRunning)
        GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(TRUE);
}
