// A socket whose events arrive as notifications through the message loop of the
// thread that created it: a pending connection, data to read, the peer's close.
#pragma once

#include "platform/Winsock.h"

#include <memory>

class SocketNotifier;

inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;
inline constexpr long FD_ALL_EVENTS =
    FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

// Readies the socket layer for the calling thread; repeated calls are harmless.
BOOL AfxSocketInit();

class CAsyncSocket {
public:
    CAsyncSocket();
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // Makes, registers and binds the socket; address is dotted text, null for any.
    BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = FD_ALL_EVENTS,
                const char* address = nullptr);
    virtual BOOL Accept(CAsyncSocket& connected, sockaddr* peer, socklen_t* peerLength);
    virtual int Receive(void* buffer, int length, int flags = 0);
    virtual int Send(const void* buffer, int length, int flags = 0);
    virtual void Close();

    SOCKET m_hSocket = INVALID_SOCKET;

protected:
    virtual void OnAccept(int) {}
    virtual void OnReceive(int) {}
    virtual void OnClose(int) {}

private:
    friend class SocketNotifier;
    void Register();
    void Notify();

    std::unique_ptr<SocketNotifier> m_notifier;
};
