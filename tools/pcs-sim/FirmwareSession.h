#pragma once

#include "FileDescriptor.h"
#include "FirmwareReadPolicy.h"
#include "Session.h"
#include "Sha256.h"
#include "SimContext.h"
#include "SocketOps.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

// The connection back to the tool's update server that carries the firmware stream.
class FirmwareSession : public Session {
public:
    // `socket` is connecting to `server`; the connection is given up after a bounded wait.
    FirmwareSession(int number, FileDescriptor socket, const Endpoint& server, SimContext& context,
                    Clock::time_point now);

    int Fd() const override { return socket_.Get(); }
    short PollEvents(Clock::time_point now) const override;
    void OnReady(short readyEvents, Clock::time_point now) override;
    std::optional<Clock::time_point> NextDeadline(Clock::time_point now) const override;
    void OnTick(Clock::time_point now) override;
    void Shutdown() override;
    void Drop() override;
    bool Finished() const override { return state_ == State::Finished; }

private:
    enum class State { Connecting, Streaming, Finished };

    void FinishConnecting(Clock::time_point now);
    void GiveUpConnecting(const std::string& reason);
    void Receive(Clock::time_point now);
    void CountReceived(std::size_t size);
    // Tells the PCS, once, that this connection has brought a whole firmware.
    void ReportWhole();
    void SendDueStatus(Clock::time_point now);
    bool Flooding() const;
    // Sends as much of the --status-flood text as the socket takes now.
    void SendFlood();
    void ReportProgress();
    void Close();
    JsonLine Event(std::string_view name) const;
    // The event with the count so far, and the digest unless the stream is discarded.
    JsonLine CountEvent(std::string_view name) const;

    int number_;
    FileDescriptor socket_;
    Endpoint server_;
    SimContext& context_;
    State state_ = State::Connecting;
    Clock::time_point connectDeadline_;
    std::optional<FirmwareReadPolicy> policy_;
    Sha256 hash_;
    std::uint64_t bytes_ = 0;
    bool unreported_ = false;
    bool wholeReported_ = false;
    Clock::time_point lastData_;
    std::size_t nextStatus_ = 0;
    Clock::time_point nextStatusAt_;
    std::uint64_t floodSent_ = 0;
    std::ofstream kept_;
    std::vector<std::uint8_t> buffer_;
    // "pcs" while the PCS itself ends the connection (a drop, a shutdown, a restart).
    std::string ended_ = "pcs";
};
