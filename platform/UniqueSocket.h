// A socket handle that closes itself.
#pragma once

#include "platform/Winsock.h"

#include <utility>

// Owns one socket handle and closes it on destruction or when Reset replaces it. Moving leaves
// INVALID_SOCKET in the source, so the handle is closed once. Release gives the handle up
// unclosed, and closing it is then the caller's task.
class UniqueSocket {
public:
    UniqueSocket() = default;
    explicit UniqueSocket(SOCKET handle) : m_handle(handle) {}
    ~UniqueSocket() { Reset(); }
    UniqueSocket(UniqueSocket&& other) noexcept : m_handle(other.Release()) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        // Release runs before Reset, so moving an object onto itself keeps its handle open.
        Reset(other.Release());
        return *this;
    }
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;

    SOCKET Get() const { return m_handle; }
    bool IsOpen() const { return m_handle != INVALID_SOCKET; }
    SOCKET Release() { return std::exchange(m_handle, INVALID_SOCKET); }
    void Reset(SOCKET handle = INVALID_SOCKET) {
        if (m_handle != INVALID_SOCKET)
            closesocket(m_handle);
        m_handle = handle;
    }

private:
    SOCKET m_handle = INVALID_SOCKET;
};
