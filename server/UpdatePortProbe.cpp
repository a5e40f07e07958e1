#include "server/UpdatePortProbe.h"

#include "platform/UniqueSocket.h"
#include "server/UpdateServerPort.h"

bool CanBindUpdatePort(std::uint32_t localNetworkOrder) {
    const UniqueSocket probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!probe.IsOpen())
        return false;
    // As the update server binds: a port that only waits out an old connection is free.
    const int reuse = 1;
    ::setsockopt(probe.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(UPDATE_SERVER_PORT);
    local.sin_addr.s_addr = localNetworkOrder;
    return ::bind(probe.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}
