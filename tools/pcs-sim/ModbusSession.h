#pragma once

#include "FileDescriptor.h"
#include "InboundFramer.h"
#include "Session.h"
#include "SimContext.h"
#include "SocketOps.h"

#include <string>
#include <vector>

// A port-502 connection from the tool: Modbus requests and the access message.
class ModbusSession : public Session {
public:
    ModbusSession(FileDescriptor socket, const Endpoint& peer, SimContext& context);

    int Fd() const override { return socket_.Get(); }
    short PollEvents(Clock::time_point now) const override;
    void OnReady(short readyEvents, Clock::time_point now) override;
    std::optional<Clock::time_point> NextDeadline(Clock::time_point now) const override;
    void OnTick(Clock::time_point now) override;
    void Shutdown() override;
    void Drop() override;
    bool Finished() const override { return !socket_.IsOpen(); }

private:
    void HandleRequest(const std::vector<std::uint8_t>& bytes);
    void HandleAccessMessage(const std::vector<std::uint8_t>& bytes);
    // The --fault mode once --fault-from requests have been answered, none before.
    FaultMode ActiveFault() const;
    std::vector<std::uint8_t> GarbageReply();
    void Reply(std::span<const std::uint8_t> bytes);
    // Replies that a late or split fault holds back, in the order they are due.
    void ReplyLater(std::vector<std::uint8_t> bytes, Clock::time_point due);
    void Close();

    FileDescriptor socket_;
    Endpoint peer_;
    std::string peerText_;
    SimContext& context_;
    InboundFramer framer_;
    struct HeldReply {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<HeldReply> held_;
};
