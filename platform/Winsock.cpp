/*
 * Maps Winsock calls to POSIX ones; start-up only fills in the version fields.
 */
#include "platform/Winsock.h"

int WSAStartup(WORD versionRequested, WSADATA* data) {
    if (data) {
        data->wVersion = versionRequested;
        data->wHighVersion = MAKEWORD(2, 2);
    }
    return 0;
}

int WSACleanup() {
    return 0;
}

int closesocket(SOCKET socket) {
    return ::close(socket);
}

int ioctlsocket(SOCKET socket, unsigned long command, unsigned long* argument) {
    // Requests such as FIONBIO take a pointer to int, so the wider argument is copied.
    int value = static_cast<int>(*argument);
    return ::ioctl(socket, command, &value);
}
