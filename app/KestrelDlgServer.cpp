// Starting the update server and opening it again elsewhere.
#include "app/AddressForms.h"
#include "app/KestrelDlg.h"
#include "res/Messages.h"
#include "res/resource.h"
#include "server/UpdateServerPort.h"
#include "server/serverSocket.h"

void CKestrelDlg::OnBnClickedStartServer() {
    StartUpdateServer(Messages::ServerEstablished);
}

void CKestrelDlg::RestartUpdateServer() {
    StartUpdateServer(Messages::ServerReinstituted);
}

void CKestrelDlg::StartUpdateServer(const char* successMessage) {
    if (!AfxSocketInit()) {
        MessageBox(Messages::SocketInitFailed, Messages::SocketInitFailedCaption, MB_ICONERROR);
        return;
    }
    Octets fields{};
    if (m_ipServer.GetAddress(fields[0], fields[1], fields[2], fields[3]) == 0) {
        MessageBox(Messages::ServerIpMissing);
        return;
    }
    const std::string address = DottedText(fields);
    // The old server lets go of its port and connections before the new one binds.
    delete g_pServerSocket;
    g_pServerSocket = new serverSocket;
    g_pServerSocket->SetOwner(this);
    if (!g_pServerSocket->Create(UPDATE_SERVER_PORT, SOCK_STREAM, FD_ALL_EVENTS, address.c_str())) {
        MessageBox(Messages::ServerEstablishFailed);
        return;
    }
    if (::listen(g_pServerSocket->m_hSocket, UPDATE_SERVER_BACKLOG) != 0) {
        MessageBox(Messages::ServerListenFailed);
        return;
    }
    MessageBox(successMessage);
    GetDlgItem(IDC_START_SERVER)->EnableWindow(FALSE);
    GetDlgItem(IDC_PASSWORD)->EnableWindow(TRUE);
}
