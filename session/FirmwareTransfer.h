// One firmware stream to one PCS, driven by the event loop: pieces go out whenever the
// connection can take them, acknowledgements are looked up while the PCS catches up, and a
// PCS that acknowledges nothing for the stall limit ends the transfer. Ends once, through
// the finished hook, which may destroy the transfer.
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

    // The connection's share keeps it open while it is sent to.
    FirmwareTransfer(int file, std::uint64_t length, std::shared_ptr<CClientSocket> connection,
                     std::chrono::milliseconds stallLimit, Hooks hooks);
    ~FirmwareTransfer();
    FirmwareTransfer(const FirmwareTransfer&) = delete;
    FirmwareTransfer& operator=(const FirmwareTransfer&) = delete;

    void Start();
    // Sends nothing more and reports the transfer stopped.
    void Stop();

    std::uint64_t Acknowledged() const { return m_stream.Acknowledged(); }

private:
    void OnWritable();
    void OnLookUp();
    void OnStall();
    void Follow(StreamState state);
    void ReportProgress();
    void Finish();

    std::shared_ptr<CClientSocket> m_connection;
    FirmwareStream m_stream;
    std::chrono::milliseconds m_stallLimit;
    Hooks m_hooks;
    std::unique_ptr<QSocketNotifier> m_writable;
    QTimer m_lookUp;
    QTimer m_stall;
    std::uint64_t m_reported = 0;
};
