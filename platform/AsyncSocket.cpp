/*
 * Wraps a non-blocking socket and lets the Qt event loop report what happens on it. Create and
 * Accept attach a notifier to the descriptor; each time it finds the socket readable, Notify asks
 * the socket itself whether to call OnAccept, OnReceive or OnClose. Close undoes both parts and
 * leaves the object ready for another Create.
 */
#include "platform/AsyncSocket.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

class SocketNotifier {
public:
    explicit SocketNotifier(CAsyncSocket& socket)
        : m_readable(socket.m_hSocket, QSocketNotifier::Read) {
        QObject::connect(&m_readable, &QSocketNotifier::activated, &m_readable,
                         [&socket] { socket.Notify(); });
    }
    void Silence() { m_readable.setEnabled(false); }
    // While the process is out of descriptors a pending connection cannot be taken:
    // listening again only after a pause keeps the loop from spinning meanwhile.
    void PauseFor(std::chrono::milliseconds pause) {
        m_readable.setEnabled(false);
        // The notifier is the timer's context object, so a Close during the pause destroys it and
        // cancels the callback that would use it.
        QTimer::singleShot(pause, &m_readable, [this] { m_readable.setEnabled(true); });
    }

private:
    QSocketNotifier m_readable;
};

BOOL AfxSocketInit() {
    WSADATA started{};
    return WSAStartup(MAKEWORD(1, 1), &started) == 0 ? TRUE : FALSE;
}

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() {
    Close();
}

BOOL CAsyncSocket::Create(UINT port, int type, long events, const char* address) {
    m_hSocket = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    // The port that a replaced server has just released must be bindable again at once.
    const int reuse = 1;
    ::setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    local.sin_addr.s_addr = address ? ::inet_addr(address) : htonl(INADDR_ANY);
    // Text that inet_addr cannot parse also comes back as INADDR_NONE, so it fails here instead of
    // binding elsewhere.
    if (local.sin_addr.s_addr == INADDR_NONE ||
        ::bind(m_hSocket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        Close();
        return FALSE;
    }
    // Only zero or non-zero counts: any non-zero mask enables every callback.
    if (events != 0)
        Register();
    return TRUE;
}

void CAsyncSocket::Register() {
    m_notifier = std::make_unique<SocketNotifier>(*this);
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, sockaddr* peer, socklen_t* peerLength) {
    const SOCKET accepted = ::accept4(m_hSocket, peer, peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted == INVALID_SOCKET) {
        if ((errno == EMFILE || errno == ENFILE) && m_notifier)
            m_notifier->PauseFor(std::chrono::milliseconds(100));
        return FALSE;
    }
    // Reached only once a connection is taken, so a failed accept leaves `connected` as it was.
    connected.Close();
    connected.m_hSocket = accepted;
    connected.Register();
    return TRUE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    return static_cast<int>(::recv(m_hSocket, buffer, static_cast<std::size_t>(length), flags));
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    return static_cast<int>(
        ::send(m_hSocket, buffer, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL));
}

void CAsyncSocket::Close() {
    // The notifier must go before its descriptor is closed, since the system may reuse that number
    // for another socket.
    m_notifier.reset();
    if (m_hSocket != INVALID_SOCKET)
        closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

void CAsyncSocket::Notify() {
    int listening = 0;
    socklen_t length = sizeof listening;
    ::getsockopt(m_hSocket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length);
    // A listening socket turns readable for a pending connection; the recv below would fail on it
    // and look like a close.
    if (listening) {
        OnAccept(0);
        return;
    }
    char probe = 0;
    // Peeking leaves the byte queued for OnReceive. Data it leaves unread activates the notifier
    // again.
    const ssize_t waiting = ::recv(m_hSocket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (waiting > 0) {
        OnReceive(0);
    } else if (waiting == 0 || (errno != EAGAIN && errno != EINTR)) {
        // Nothing more will arrive: stop listening for it, or the loop would spin.
        m_notifier->Silence();
        OnClose(waiting == 0 ? 0 : errno);
    }
}
