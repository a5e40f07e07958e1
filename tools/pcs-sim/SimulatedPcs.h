#pragma once

#include "EventLog.h"
#include "FileDescriptor.h"
#include "IdentityBook.h"
#include "ModbusResponder.h"
#include "RegisterMap.h"
#include "RestartSchedule.h"
#include "SessionList.h"
#include "SimContext.h"
#include "SimOptions.h"
#include "SocketOps.h"

#include <poll.h>
#include <random>
#include <span>
#include <vector>

// What the PCS of one site count together, so that a site cannot run out of descriptors.
struct SiteCounts {
    std::size_t modbusConnections = 0;
};

// One simulated PCS of a site: its own Modbus listener, registers, identity, faults, firmware
// connections and events. The site's poll loop serves it, together with the others.
class SimulatedPcs {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the listening socket; throws std::runtime_error when it cannot.
    SimulatedPcs(const SimOptions& options, RegisterMap registers, EventLog log,
                 std::mt19937& random, SiteCounts& counts);
    SimulatedPcs(const SimulatedPcs&) = delete;
    SimulatedPcs& operator=(const SimulatedPcs&) = delete;

    void AnnounceListening() const;
    // Adds the poll entries of this PCS; Serve then takes the same entries back.
    void AddPolled(std::vector<pollfd>& polled, Clock::time_point now);
    // Handles one poll round; returns how many of the entries it used.
    std::size_t Serve(std::span<const pollfd> ready, Clock::time_point now);
    std::optional<Clock::time_point> NextDeadline(Clock::time_point now) const;
    // The site is ending: close every connection and report; with --dump-registers print the
    // register values.
    void Shutdown();

private:
    // Done once the members it names are set up.
    SimContext MakeContext(std::mt19937& random);
    void AcceptWaiting();
    bool HasRoomForModbus() const;
    void ConnectBack(std::uint32_t updateServer);
    void StartFirmwareConnection(const Endpoint& server);
    void EndRound();
    void OnFirmwareReceived(int connection, std::uint64_t bytes);
    void AdvanceRestart(Clock::time_point now);
    void GoDown();
    void ComeBack();
    void DumpRegisters() const;

    const SimOptions& options_;
    EventLog log_;
    RegisterMap registers_;
    ModbusResponder responder_;
    IdentityBook identities_;
    SiteCounts& counts_;
    FileDescriptor listener_;
    Endpoint local_;
    SimContext context_;
    SessionList modbus_;
    SessionList firmware_;
    bool listenerPolled_ = false;
    int firmwareConnections_ = 0;
    RestartSchedule restart_;
    // The firmware that started the restart under way, for its event.
    int restartConnection_ = 0;
    std::uint64_t restartBytes_ = 0;
};
