#include "platform/Winsock.h"

#include <cerrno>
#include <poll.h>
#include <thread>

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
    int value = static_cast<int>(*argument);
    return ::ioctl(socket, command, &value);
}

ConnectWait WaitForConnect(SOCKET socket, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    pollfd watched{socket, POLLIN | POLLOUT, 0};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return ConnectWait::TimedOut;
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ConnectWait::Failed;
        if (ready == 0)
            return ConnectWait::TimedOut;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            return ConnectWait::Established;
        std::this_thread::sleep_until(deadline);
        return ConnectWait::TimedOut;
    }
}

int SetReceiveTimeout(SOCKET socket, std::chrono::milliseconds limit) {
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(limit.count() / 1000);
    timeout.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}
