/*
 * Runs libmodbus's own TCP server on a background thread and lets a test read what a client wrote.
 * The constructor sets up the context, the register mapping and the listening socket before it
 * starts the thread, which serves connections in turn and lets modbus_reply read and write the
 * mapping. Register looks into that same memory without a lock, so it is for use after the client
 * has finished.
 */
#include "LibmodbusServer.h"

#include <modbus.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {
constexpr int kRegisterCount = 8192;
constexpr int kLookMs = 50;
} // namespace

LibmodbusServer::LibmodbusServer(const std::string& address) {
    modbus_t* context = modbus_new_tcp(address.c_str(), 502);
    m_context = context;
    // Holding registers only: addresses 0 to 8191, all zero at the start.
    m_mapping = modbus_mapping_new(0, 0, kRegisterCount, 0);
    if (!context || !m_mapping)
        throw std::runtime_error("libmodbus could not start");
    m_listener = modbus_tcp_listen(context, 1);
    if (m_listener < 0)
        throw std::runtime_error("libmodbus could not listen");
    m_thread = std::thread([this] { Serve(); });
}

LibmodbusServer::~LibmodbusServer() {
    m_stop = true;
    // Serve uses the listener, the mapping and the context, so the thread has to end before they
    // are released.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
    modbus_mapping_free(static_cast<modbus_mapping_t*>(m_mapping));
    modbus_free(static_cast<modbus_t*>(m_context));
}

std::uint16_t LibmodbusServer::Register(int address) const {
    return static_cast<modbus_mapping_t*>(m_mapping)->tab_registers[address];
}

// Every wait is a short slice, so that stopping never waits on a peer.
void LibmodbusServer::Serve() {
    auto* context = static_cast<modbus_t*>(m_context);
    auto* mapping = static_cast<modbus_mapping_t*>(m_mapping);
    modbus_set_indication_timeout(context, 0, kLookMs * 1000);
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        if (::poll(&listener, 1, kLookMs) <= 0)
            continue;
        if (modbus_tcp_accept(context, &m_listener) < 0)
            continue;
        std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!m_stop) {
            // An idle peer makes this return -1 with ETIMEDOUT after 50 ms, which keeps the link
            // and rechecks m_stop. Other errors, such as the peer closing, end this connection and
            // lead to the next accept.
            const int length = modbus_receive(context, request);
            if (length > 0)
                modbus_reply(context, request, length, mapping);
            else if (length < 0 && errno != ETIMEDOUT)
                break;
        }
        modbus_close(context);
    }
}
