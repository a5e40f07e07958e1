/*
 * Plays one PCS on the network: it accepts Modbus connections, opens firmware connections to the
 * update server, and restarts after a whole firmware if the options ask for it. AddPolled and
 * Serve form a pair and must walk the entries in the same order: listener, Modbus sessions,
 * firmware sessions. Sessions reach back into the object through the context, whose callbacks
 * start firmware connections or note a received firmware. The restart steps are taken in Serve,
 * after the sessions. The count of Modbus connections is shared through the site's counts.
 */
#include "SimulatedPcs.h"

#include "FirmwareSession.h"
#include "Ipv4Text.h"
#include "ModbusSession.h"

namespace {

constexpr std::size_t MAX_MODBUS_CONNECTIONS = 64;
// With 64 PCS a site stays well below the usual limit of 1024 open descriptors.
constexpr std::size_t MAX_SITE_MODBUS_CONNECTIONS = 256;
// Firmware connections of one PCS open at once; --connect-twice needs two. The tool keeps
// each connection of a PCS it updated until the PCS closes it, so each round of a benchmark
// leaves one open. 64 PCS with 10 each and the Modbus connections stay below 1024.
constexpr std::size_t MAX_FIRMWARE_CONNECTIONS = 10;
// Connections beyond this wait in the listen queue, and the next poll reports the listener again,
// so a burst of them cannot hold up the open sessions for long.
constexpr int MAX_ACCEPTS_PER_ROUND = 16;

IdentityBook MakeIdentityBook(const SimOptions& options) {
    IdentityBook book(options.identity);
    for (const auto& [source, text] : options.identityForSource) {
        book.AddForSource(source, text);
    }
    return book;
}

} // namespace

// The local endpoint is read back from the open listener, so with port 0 it holds the port the
// system chose. ComeBack needs that port to listen on the same one again.
SimulatedPcs::SimulatedPcs(const SimOptions& options, RegisterMap registers, EventLog log,
                           std::mt19937& random, SiteCounts& counts)
    : options_(options), log_(std::move(log)), registers_(std::move(registers)),
      responder_(registers_, {options.remoteMode, options.fault == FaultMode::WrongEcho}),
      identities_(MakeIdentityBook(options)), counts_(counts),
      listener_(OpenListener({options.address, options.port})),
      local_(LocalEndpoint(listener_.Get())), context_(MakeContext(random)),
      restart_(options.restartAfterFirmware) {}

// The callbacks capture this, so the object must stay at its address for as long as a session can
// use the context.
SimContext SimulatedPcs::MakeContext(std::mt19937& random) {
    return {options_,
            log_,
            responder_,
            identities_,
            random,
            [this](std::uint32_t server) { ConnectBack(server); },
            [this](int connection, std::uint64_t bytes) {
                OnFirmwareReceived(connection, bytes);
            }};
}

void SimulatedPcs::AnnounceListening() const {
    log_.Print(JsonLine()
                   .AddText("event", "listening")
                   .AddText("address", FormatIpv4(local_.address))
                   .AddNumber("port", local_.port));
}

void SimulatedPcs::AddPolled(std::vector<pollfd>& polled, Clock::time_point now) {
    // Serve must know whether the first entry is the listener's. While the PCS is down there is
    // none, and the session entries start at index 0.
    listenerPolled_ = listener_.IsOpen();
    if (listenerPolled_) {
        polled.push_back({listener_.Get(), POLLIN, 0});
    }
    modbus_.AddPolled(polled, now);
    firmware_.AddPolled(polled, now);
}

std::size_t SimulatedPcs::Serve(std::span<const pollfd> ready, Clock::time_point now) {
    std::size_t used = 0;
    if (listenerPolled_) {
        if ((ready[0].revents & POLLIN) != 0 && listener_.IsOpen()) {
            AcceptWaiting();
        }
        used = 1;
    }
    // Each list takes its entries from where the last one stopped: with the listener, three Modbus
    // sessions and one firmware session, used goes from 1 to 4 to 5. Sessions started during the
    // round have no entry and do not shift the others.
    used += modbus_.Serve(ready.subspan(used), now);
    used += firmware_.Serve(ready.subspan(used), now);
    // Going down drops sessions, so it waits until none of them is in the middle of a call. It
    // comes before EndRound so that the live sessions it ended are removed and counted out in the
    // same round.
    AdvanceRestart(now);
    EndRound();
    return used;
}

void SimulatedPcs::EndRound() {
    // The site count went up when the connections were accepted; taking off the ended ones here
    // frees their places for the other PCS too.
    counts_.modbusConnections -= modbus_.EndRound();
    firmware_.EndRound();
}

std::optional<SimulatedPcs::Clock::time_point>
SimulatedPcs::NextDeadline(Clock::time_point now) const {
    // The restart competes with the session deadlines, so a PCS without any session still wakes up
    // to go down or come back. With nothing pending the result is empty.
    std::optional<Clock::time_point> next = restart_.NextDeadline();
    for (const auto deadline : {modbus_.NextDeadline(now), firmware_.NextDeadline(now)}) {
        if (deadline) {
            next = next ? std::min(*next, *deadline) : *deadline;
        }
    }
    return next;
}

void SimulatedPcs::Shutdown() {
    modbus_.Shutdown();
    firmware_.Shutdown();
    // The finished sessions leave the site count here, as no further round will do it.
    EndRound();
    if (options_.dumpRegisters) {
        DumpRegisters();
    }
}

// Stops early when no open connection is returned. An accepted session is first polled in the next
// round, because it waits among the started ones until this round ends.
void SimulatedPcs::AcceptWaiting() {
    for (int round = 0; round < MAX_ACCEPTS_PER_ROUND; ++round) {
        Endpoint peer;
        FileDescriptor connection = AcceptConnection(listener_.Get(), peer);
        if (!connection.IsOpen()) {
            return;
        }
        const std::string peerText = FormatIpv4(peer.address);
        log_.Print(JsonLine()
                       .AddText("event", "connection")
                       .AddText("peer", peerText)
                       .AddNumber("peer_port", peer.port));
        // A refused connection has already been accepted and logged, so its "closed" event
        // completes the pair. The loop goes on, and refusals count towards the limit of the round.
        if (options_.fault == FaultMode::Refuse || !HasRoomForModbus()) {
            ResetOnClose(connection.Get());
            connection.Close();
            log_.Print(JsonLine().AddText("event", "closed").AddText("peer", peerText));
            continue;
        }
        modbus_.Start(std::make_unique<ModbusSession>(std::move(connection), peer, context_));
        ++counts_.modbusConnections;
    }
}

// Both limits must hold: four PCS with 64 connections each fill the 256 of the site, and a fifth
// then refuses its first. Size includes the sessions started in this round, so the limit also
// holds within a burst.
bool SimulatedPcs::HasRoomForModbus() const {
    return modbus_.Size() < MAX_MODBUS_CONNECTIONS &&
           counts_.modbusConnections < MAX_SITE_MODBUS_CONNECTIONS;
}

void SimulatedPcs::ConnectBack(std::uint32_t updateServer) {
    const Endpoint server{updateServer, options_.updatePort};
    const int count = options_.connectTwice ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        StartFirmwareConnection(server);
    }
}

void SimulatedPcs::StartFirmwareConnection(const Endpoint& server) {
    // Failed attempts use up a number as well, so no two connections of this PCS share one in the
    // events.
    const int number = ++firmwareConnections_;
    try {
        if (firmware_.Size() >= MAX_FIRMWARE_CONNECTIONS) {
            // Thrown to reach the handler below, which reports a full list in the same way as a
            // failed connect.
            throw std::runtime_error("too many firmware connections open");
        }
        FileDescriptor socket = StartConnect({options_.address, 0}, server, options_.receiveBuffer);
        firmware_.Start(std::make_unique<FirmwareSession>(number, std::move(socket), server,
                                                          context_, Clock::now()));
    } catch (const std::runtime_error& failure) {
        log_.Print(JsonLine()
                       .AddText("event", "firmware_connect_failed")
                       .AddNumber("connection", number)
                       .AddText("server", FormatIpv4(server.address))
                       .AddNumber("port", server.port)
                       .AddText("what", failure.what()));
    }
}

void SimulatedPcs::OnFirmwareReceived(int connection, std::uint64_t bytes) {
    // The numbers are kept only when this firmware starts the restart. One that arrives while a
    // restart is pending must not replace them, since GoDown reports them later.
    if (restart_.FirmwareReceived(Clock::now())) {
        restartConnection_ = connection;
        restartBytes_ = bytes;
    }
}

void SimulatedPcs::AdvanceRestart(Clock::time_point now) {
    switch (restart_.Advance(now)) {
    case RestartSchedule::Step::GoDown:
        GoDown();
        break;
    case RestartSchedule::Step::ComeBack:
        ComeBack();
        break;
    case RestartSchedule::Step::None:
        break;
    }
}

// The port refuses connections from here on and every connection ends with a reset; the event
// comes last, once the PCS is down.
void SimulatedPcs::GoDown() {
    listener_.Close();
    modbus_.Drop();
    firmware_.Drop();
    JsonLine event;
    event.AddText("event", "restarting")
        .AddNumber("connection", restartConnection_)
        .AddNumber("bytes", static_cast<std::int64_t>(restartBytes_))
        .AddFlag("comes_back", options_.restartAfterFirmware->down.has_value());
    // The plan has a value here, because the schedule starts no restart without one. A PCS that
    // stays down for good has no "down_ms" in its event.
    if (const auto down = options_.restartAfterFirmware->down) {
        event.AddNumber("down_ms", down->count());
    }
    log_.Print(event);
}

// Back on the port it had, which --port 0 chose at the start.
void SimulatedPcs::ComeBack() {
    try {
        // The registers are left alone, so values written before the restart can still be read
        // after it.
        listener_ = OpenListener(local_);
    } catch (const std::runtime_error& failure) {
        // Advance has already set the schedule to Up. This puts it back to Down with no deadline,
        // so nothing tries again and a later firmware starts no restart.
        restart_.StayDown();
        log_.Print(JsonLine().AddText("event", "back_failed").AddText("what", failure.what()));
        return;
    }
    log_.Print(JsonLine()
                   .AddText("event", "back")
                   .AddText("address", FormatIpv4(local_.address))
                   .AddNumber("port", local_.port));
}

void SimulatedPcs::DumpRegisters() const {
    JsonLine values;
    // The values come in ascending order of address, each under its decimal address as the key.
    for (const auto& [address, value] : registers_.Values()) {
        values.AddNumber(std::to_string(address), value);
    }
    log_.Print(JsonLine().AddText("event", "registers").AddObject("map", values));
}
