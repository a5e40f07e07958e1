// The batch session: the one Modbus TCP link over which batch setting writes, and the run
// that writes a checked register list over it pair by pair, stopping at the first write
// the PCS does not confirm. Driven by the event loop; reports through its listener.
#pragma once

#include "modbus/ModbusLink.h"
#include "modbus/RegisterList.h"
#include "session/BatchSessionListener.h"

#include <QTimer>
#include <chrono>
#include <cstdint>

struct BatchLimits {
    std::chrono::milliseconds connect{2000};
    std::chrono::milliseconds reply{3000};
    std::chrono::milliseconds pauseAfterWrite{100};
};

class BatchSession {
public:
    BatchSession(BatchSessionListener& listener, BatchLimits limits);
    BatchSession(const BatchSession&) = delete;
    BatchSession& operator=(const BatchSession&) = delete;

    // Connects to port 502 of the PCS (network order); the connection becomes the batch link,
    // replacing the one before. The link holds no connection until it succeeds.
    void OpenLink(std::uint32_t pcs);
    bool LinkOpen() const { return m_hBatchSocket.IsOpen() && !m_opening; }
    // The PCS (network order) the link was last opened to: where a run writes, whatever the
    // address box says by then.
    std::uint32_t LinkedPcs() const { return m_linkedPcs; }
    // Writes every pair over the link. False while a run or an opening is under way.
    bool Run(RegisterList pairs);
    bool Busy() const { return m_opening || m_running; }
    bool Running() const { return m_running; }
    // The pairs of the run under way, or of the last one, that the PCS has confirmed.
    int PairsWritten() const { return static_cast<int>(m_next); }
    // Ends the opening or the run at once; nothing more is sent.
    void Stop();
    void SetFrameTap(ModbusLink::FrameTap tap) { m_hBatchSocket.SetFrameTap(std::move(tap)); }

private:
    void WriteNext();
    void OnReply(const ModbusReply& reply);
    void Finish(BatchRunOutcome outcome);

    BatchSessionListener& m_listener;
    BatchLimits m_limits;
    // Keeps the framework's name for the batch link.
    ModbusLink m_hBatchSocket;
    QTimer m_pause;
    std::uint32_t m_linkedPcs = 0;
    bool m_opening = false;
    bool m_running = false;
    RegisterList m_pairs;
    std::size_t m_next = 0;
};
