#pragma once

#include "LoopbackConnection.h"

#include <chrono>
#include <optional>
#include <string>

// A test's listening socket on loopback, standing in for the tool's update server.
class LoopbackListener {
public:
    LoopbackListener(const std::string& address, int port);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::optional<LoopbackConnection> Accept(std::chrono::milliseconds timeout);

private:
    int fd_;
};
