// A socket whose Accept, Receive and Send wait until they are done. While one waits,
// the thread's other notifications are held back: no event loop runs meanwhile.
#pragma once

#include "platform/AsyncSocket.h"

class CSocket : public CAsyncSocket {
public:
    BOOL Accept(CAsyncSocket& connected, sockaddr* peer, socklen_t* peerLength) override;
    int Receive(void* buffer, int length, int flags = 0) override;
    // Returns length once every byte is handed over, SOCKET_ERROR on a failure, and 0
    // without sending while another blocking call of this socket is under way.
    int Send(const void* buffer, int length, int flags = 0) override;

private:
    bool WaitFor(short events);

    bool m_inBlockingCall = false;
};
