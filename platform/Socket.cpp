/*
 * Makes blocking calls out of the base class's single tries. Each call repeats the base call, and
 * when errno is EAGAIN or EINTR it sleeps in poll until the descriptor is ready, then tries again.
 * Accept, Receive and Send share one flag, so a call made while another is under way returns at
 * once.
 */
#include "platform/Socket.h"

#include "platform/ScopedFlag.h"

#include <cerrno>
#include <poll.h>

bool CSocket::WaitFor(short events) {
    pollfd watched{m_hSocket, events, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, -1);
        if (ready > 0)
            return true;
        // Only an interrupted poll starts over. An error or hang-up on the descriptor counts as
        // ready, so the repeated socket call reports it.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

BOOL CSocket::Accept(CAsyncSocket& connected, sockaddr* peer, socklen_t* peerLength) {
    if (m_inBlockingCall)
        return FALSE;
    const ScopedFlag call(m_inBlockingCall);
    for (;;) {
        if (CAsyncSocket::Accept(connected, peer, peerLength))
            return TRUE;
        if ((errno != EAGAIN && errno != EINTR) || !WaitFor(POLLIN))
            return FALSE;
    }
}

int CSocket::Receive(void* buffer, int length, int flags) {
    if (m_inBlockingCall)
        return 0;
    const ScopedFlag call(m_inBlockingCall);
    for (;;) {
        const int got = CAsyncSocket::Receive(buffer, length, flags);
        if (got >= 0)
            return got;
        if ((errno != EAGAIN && errno != EINTR) || !WaitFor(POLLIN))
            return SOCKET_ERROR;
    }
}

int CSocket::Send(const void* buffer, int length, int flags) {
    if (m_inBlockingCall)
        return 0;
    const ScopedFlag call(m_inBlockingCall);
    const auto* bytes = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        const int took = CAsyncSocket::Send(bytes + sent, length - sent, flags);
        if (took > 0) {
            sent += took;
            continue;
        }
        // With length 10 and a first send of 4, the next try starts at byte 4 with 6 left.
        if ((took < 0 && errno != EAGAIN && errno != EINTR) || !WaitFor(POLLOUT))
            return SOCKET_ERROR;
    }
    return length;
}
