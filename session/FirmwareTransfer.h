// One firmware stream to one PCS, driven by the event loop: pieces go out whenever the
// connection can take them, acknowledgements are looked up while the PCS catches up, and a
// PCS that acknowledges nothing for the stall limit ends the transfer. After the last
// acknowledgement the connection stays open while the PCS reads on, until it closes or the
// settle limit passes. Ends once, through the finished hook, which may destroy the transfer;
// any end but success resets the connection.
#pragma once

#include "server/ClientSocket.h"
#include "server/FirmwareStream.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

class FirmwareTransfer {
public:
    struct Hooks {
        std::function<void(std::uint64_t acknowledged)> progress;
        std::function<void(const FirmwareStreamResult&)> finished;
    };

    struct Limits {
        std::chrono::milliseconds stall;
        std::chrono::milliseconds settle;
    };

    // The connection's share keeps it open while it is sent to.
    FirmwareTransfer(int file, std::uint64_t length, std::shared_ptr<CClientSocket> connection,
                     Limits limits, Hooks hooks);
    // A transfer destroyed before its end resets the connection and reports nothing.
    ~FirmwareTransfer();
    FirmwareTransfer(const FirmwareTransfer&) = delete;
    FirmwareTransfer& operator=(const FirmwareTransfer&) = delete;

    void Start();
    // Sends nothing more, resets the connection and reports the transfer stopped.
    void Stop();

    std::uint64_t Acknowledged() const { return m_stream.Acknowledged(); }

private:
    void OnWritable();
    void OnLookUp();
    void OnStall();
    void OnSettled();
    void Settle();
    void Follow(StreamState state);
    void ReportProgress();
    void Finish();

    std::shared_ptr<CClientSocket> m_connection;
    FirmwareStream m_stream;
    Limits m_limits;
    Hooks m_hooks;
    std::unique_ptr<QSocketNotifier> m_writable;
    QTimer m_lookUp;
    QTimer m_stall;
    QTimer m_settle;
    bool m_finished = false;
    std::uint64_t m_reported = 0;
};
