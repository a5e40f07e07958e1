// Port 6000 of an address held by a listener of another program.
#pragma once

#include <string>

class HeldUpdatePort {
public:
    explicit HeldUpdatePort(const std::string& address);
    ~HeldUpdatePort();
    HeldUpdatePort(const HeldUpdatePort&) = delete;
    HeldUpdatePort& operator=(const HeldUpdatePort&) = delete;
    bool Held() const { return m_held; }

private:
    int m_socket;
    bool m_held = false;
};
