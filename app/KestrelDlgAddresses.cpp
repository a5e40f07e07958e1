// The main window's local address and the addresses of the update server's peers.
#include "app/AddressForms.h"
#include "app/KestrelDlg.h"
#include "platform/LocalAddresses.h"
#include "platform/Winsock.h"
#include "res/Messages.h"

BOOL CKestrelDlg::FillLocalAddress() {
    WSADATA started{};
    if (WSAStartup(MAKEWORD(2, 2), &started) != 0)
        return FALSE;
    if (LOBYTE(started.wVersion) != 2 || HIBYTE(started.wVersion) != 2) {
        WSACleanup();
        return FALSE;
    }
    const std::optional<LocalAddressList> addresses = LocalIPv4Addresses();
    if (!addresses) {
        MessageBox(Messages::HostLookupError);
        return FALSE;
    }
    if (addresses->empty())
        return TRUE;
    const Octets first = OctetsFromNetworkOrder(addresses->front());
    m_ipServer.SetAddress(first[0], first[1], first[2], first[3]);
    return TRUE;
}

// Only the PCS may connect: the address in "PCS IP" at this moment.
bool CKestrelDlg::IsUpdatePeer(const sockaddr_in& peer) {
    DWORD pcs = 0;
    m_ipPcs.GetAddress(pcs);
    return NetworkOrderFromControlValue(pcs) == peer.sin_addr.s_addr;
}

void CKestrelDlg::OnPeerRefused(std::uint32_t peer) {
    m_listMessages.AddRefusal(DottedText(OctetsFromNetworkOrder(peer)));
}

void CKestrelDlg::OnPcsText(std::uint32_t pcs, const std::string& text) {
    m_listMessages.QueueLine(DottedText(OctetsFromNetworkOrder(pcs)) + ": " + text);
}
