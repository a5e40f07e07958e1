// The main window: the update group (server, password, firmware) and the batch group. It
// drives the update and batch sessions and puts what they report into boxes and lines.
#pragma once

#include "app/MessageList.h"
#include "app/SiteTable.h"
#include "app/SiteWriteRows.h"
#include "app/WindowJournal.h"
#include "platform/Dialog.h"
#include "platform/FirmwareImage.h"
#include "platform/IpAddressCtrl.h"
#include "platform/ProgressCtrl.h"
#include "platform/SpinButtonCtrl.h"
#include "platform/StopSignals.h"
#include "session/JobFile.h"
#include "session/SiteUpdate.h"
#include "session/SiteWrite.h"
#include "signing/FirmwareSignature.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CKestrelDlg : public CDialog, private SiteUpdateListener, private SiteWriteListener {
public:
    CKestrelDlg();
    ~CKestrelDlg() override;

    // Puts this PC's first address into "Server PC IP"; false when no list of local
    // addresses can be had.
    BOOL FillLocalAddress();
    // Whether "Send password" starts a run now: armed at start-up, and again after each run
    // that did not end the program.
    bool IsAccessArmed() const;
    // Whether the chosen firmware file is still being read for its digest.
    bool IsReadingFirmware() const { return m_firmwareImage && m_firmwareImage->IsHashing(); }
    // The signal that closed the window, or 0.
    int StopSignal() const { return m_stopSignals ? m_stopSignals->Caught() : 0; }

    std::string m_strFirmwareName;
    std::string m_strFirmwarePath;
    CIPAddressCtrl m_ipPcs;
    HICON m_hIcon;
    std::string m_strPassword;
    CIPAddressCtrl m_ipServer;
    CIPAddressCtrl m_ipBatchPcs;
    MessageList m_listMessages;
    SiteTable m_siteTable;
    CSpinButtonCtrl m_spinWaitBack;
    CSpinButtonCtrl m_spinFailureLimit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT commandId, LPARAM param) override;
    // A close request stops every run and stream before the window ends.
    void OnCancel() override;

private:
    friend struct KestrelDlgMessageMap;

    void OnBnClickedUpdateNow();
    void OnBnClickedChooseFirmware();
    void OnEnChangePassword();
    void OnBnClickedSendPassword();
    void OnBnClickedStartServer();
    void OnBnClickedConnect();
    void OnBnClickedBatchSetting();
    void OnBnClickedSiteAdd();
    void OnBnClickedSiteRemove();
    void OnBnClickedSiteClear();
    void OnBnClickedFindPcs();
    void OnBnClickedWriteToSite();
    void OnBnClickedHistory();
    void OnIpnFieldChangedBatchPcsIp();

    // The site update's reports.
    void OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) override;
    void OnCodeChecked(bool matches) override;
    void OnPeerRefused(std::uint32_t peer) override;
    void OnPhase(const SitePhaseReport& report) override;
    void OnPcsText(std::uint32_t pcs, const std::string& text) override;
    void OnProgress(std::uint32_t pcs, std::uint64_t acknowledged) override;
    void OnOutcome(const SitePcsOutcome& outcome) override;
    void OnFirstGroupDone(std::size_t others) override;
    void OnFinished(const std::vector<SitePcsOutcome>& outcomes) override;
    void OnHandshakeEnded(const HandshakeOutcome& outcome);
    // A site's access run: the rows move, and one box ends it.
    std::vector<std::uint32_t> StartSiteAccess();
    void OnSitePhase(const SitePhaseReport& report);
    void OnSiteHandshakeEnded(const SitePcsOutcome& outcome);
    void FinishSiteAccess();
    bool IsSitePcs(std::uint32_t pcs) const { return m_sitePcs.count(pcs) != 0; }
    bool IsSiteBusy() const;
    void OnSiteWriteEnded(const std::vector<PcsWriteOutcome>& outcomes);
    // The wait-back time when "Wait for each PCS to come back" is ticked.
    std::optional<std::chrono::milliseconds> WaitBack() const;
    // "Stop after failures", none for 0.
    std::optional<std::size_t> FailureLimit() const;

    // The batch group's reports: a link, then a run of one PCS.
    void OnListRejected(const BatchRunOutcome& outcome) override;
    void OnLinkOpened(std::uint32_t pcs, ConnectOutcome outcome) override;
    void OnWritten(std::uint32_t pcs, const WriteReport& report) override;
    void OnPcsFinished(const PcsWriteOutcome& outcome) override;
    void OnSiteWriteFinished(const std::vector<PcsWriteOutcome>& outcomes) override;

    void CreateSessions();
    bool IsUpdatePeer(const sockaddr_in& peer);
    void ShowProgressBar(std::uint64_t length);
    void OpenFirmwareImage();
    bool IsFirmwareImageCurrent() const;
    bool RefuseEmptyFirmware();
    void OnFirmwareRead(FirmwareReading reading, const std::string& failure);
    void SendFirmware();
    // KestrelDlgSignature.cpp: the file's signature, checked after each read of the file.
    bool AcceptFirmwareSignature();
    bool IsFirmwareHeldBack() const;
    void HoldBackFirmware();
    JobFile ChosenFirmware() const;
    void EndUpdate();
    // With the outcomes of its streams; a staged update's, with those of every PCS of the site.
    void FinishUpdate(const std::vector<SitePcsOutcome>& outcomes);
    void ReportUpdateEnd(const std::vector<SitePcsOutcome>& outcomes);
    void ReportTransferOutcome(const PcsTransferOutcome& outcome);
    void EnableBatchControls(bool enable);
    bool BatchFieldShowsLinkedPcs() const;
    void AppendAboutCommand();
    void InitSiteGroup();

    std::unique_ptr<SiteUpdate> m_siteUpdate;
    std::unique_ptr<SiteWrite> m_siteWrite;
    // "Write to site": each PCS of the table over a link of its own, apart from the batch link.
    SiteWriteRows m_siteWriteRows{m_siteTable};
    std::unique_ptr<SiteWrite> m_siteWriteAll;
    // SIGTERM, SIGINT and SIGHUP close the window as its close box does.
    std::unique_ptr<StopSignals> m_stopSignals;
    std::unique_ptr<CProgressCtrl> m_progress;
    std::map<std::uint32_t, std::uint64_t> m_acknowledged; // of each PCS still receiving
    bool m_bAccessArmed = false;
    bool m_bTransferRunning = false;
    bool m_bPasswordEdited = false;     // "Send password" is usable once the field has changed
    bool m_bBatchSettingUsable = false; // once a "Connect" has succeeded
    std::uint32_t m_batchLinkPcs = 0;   // of the last "Connect", network order
    JobJournal m_jobJournal = MakeWindowJournal(m_listMessages);
    // The file as last opened and read for its digest: what "UPDATE NOW" sends while the file
    // stays as it was read.
    std::shared_ptr<FirmwareImage> m_firmwareImage;
    bool m_bSendWhenRead = false; // "UPDATE NOW" came while the file was still being read
    // The size of the file the update under way sends: another may be chosen meanwhile.
    std::uint64_t m_sendingSize = 0;
    // The last read file's signature, and whether the engineer said to send it though refused.
    SignatureCheck m_signature;
    bool m_bUnsignedConfirmed = false;
    // The update under way: how many streams it started, those still running, and the
    // outcomes of those that ended.
    std::size_t m_streams = 0;
    std::set<std::uint32_t> m_streaming;
    std::vector<SitePcsOutcome> m_ended;
    // The PCS of the site's last access run, those whose handshake has not ended yet, and those
    // given no access with why.
    std::set<std::uint32_t> m_sitePcs;
    std::set<std::uint32_t> m_siteAccessPending;
    // With "Update the first PCS alone first": the others, until their handshake ends, and
    // whether "UPDATE NOW" started such an update.
    std::set<std::uint32_t> m_siteHeld;
    bool m_bStagedRun = false;
    // Closing stops every job: what that ends is not said in boxes.
    bool m_bClosing = false;
    std::vector<std::pair<std::string, std::string>> m_siteAccessFailed;
    bool m_bSiteCodeWrong = false;
};
