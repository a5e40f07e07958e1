// The socket calls by their own names, with the few start-up and handle shims that
// a POSIX system does not have.
#pragma once

#include "platform/Afx.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
};

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
    return static_cast<WORD>(low | (high << 8));
}
constexpr BYTE LOBYTE(WORD word) {
    return static_cast<BYTE>(word & 0xFF);
}
constexpr BYTE HIBYTE(WORD word) {
    return static_cast<BYTE>(word >> 8);
}

// The socket layer needs no start here: both always succeed, so the program's starts
// and releases stay where a platform that needs them has them.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();

int closesocket(SOCKET socket);
int ioctlsocket(SOCKET socket, unsigned long command, unsigned long* argument);
