// A Modbus TCP server that this project did not write: libmodbus's, on a thread, serving one
// connection at a time until stopped. Kept apart from the product's headers, whose Modbus
// constants share names with libmodbus's.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class LibmodbusServer {
public:
    // Listens on port 502 of `address`; throws std::runtime_error when it cannot.
    explicit LibmodbusServer(const std::string& address);
    ~LibmodbusServer(); // stops the thread within a fraction of a second
    LibmodbusServer(const LibmodbusServer&) = delete;
    LibmodbusServer& operator=(const LibmodbusServer&) = delete;

    // Read once the command line has ended.
    std::uint16_t Register(int address) const;

private:
    void Serve();

    void* m_context = nullptr; // modbus_t
    void* m_mapping = nullptr; // modbus_mapping_t
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
