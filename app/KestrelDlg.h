// The main window: the update group (server, password, firmware) and the batch group.
#pragma once

#include "app/MessageList.h"
#include "modbus/BatchRunOutcome.h"
#include "modbus/ModbusTransport.h"
#include "platform/Dialog.h"
#include "platform/IpAddressCtrl.h"
#include "platform/WinThread.h"
#include "server/ClientSocket.h"
#include "server/FirmwareStream.h"
#include "server/UpdateServerOwner.h"

#include <memory>
#include <string>

class CKestrelDlg : public CDialog, public UpdateServerOwner {
public:
    CKestrelDlg();
    ~CKestrelDlg() override;

    // Puts this PC's first address into "Server PC IP"; false when no list of local
    // addresses can be had.
    BOOL FillLocalAddress();
    // Opens the update server again on the address now in "Server PC IP".
    void RestartUpdateServer();
    void ArmAccessWorker();

    bool IsUpdatePeer(const sockaddr_in& peer) override;
    void ReportClientJoin(sockaddr_in peer) override;
    void ReportClientRefused(sockaddr_in peer) override;
    void ReportClientText(const std::string& text) override;

    std::string m_strFirmwareName;
    std::string m_strFirmwarePath;
    CIPAddressCtrl m_ipPcs;
    HICON m_hIcon;
    std::string m_strPassword;
    CIPAddressCtrl m_ipServer;
    CIPAddressCtrl m_ipBatchPcs;
    CWinThread* m_pAccessThread = nullptr;
    MessageList m_listMessages;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT commandId, LPARAM param) override;

private:
    friend struct KestrelDlgMessageMap;

    void OnBnClickedUpdateNow();
    void OnBnClickedChooseFirmware();
    void OnEnChangePassword();
    void OnBnClickedSendPassword();
    void OnBnClickedStartServer();
    void OnBnClickedConnect();
    void OnBnClickedBatchSetting();

    void StartUpdateServer(const char* successMessage);
    ConnectOutcome OpenLinkKeepingPainted(DWORD pcs);
    BatchRunOutcome RunBatchKeepingPainted();
    // The PCS's current session: the newest open connection from "PCS IP" as it is now.
    std::shared_ptr<CClientSocket> NewestPcsConnection();
    void ReportTransferOutcome(const FirmwareStreamResult& result);
    void AppendAboutCommand();

    bool m_bTransferRunning = false;
    bool m_bPasswordEdited = false; // "Send password" is usable once the field has changed
};
