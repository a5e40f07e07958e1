#include "Simulator.h"

#include "FirmwareSession.h"
#include "Ipv4Text.h"
#include "ModbusSession.h"

#include <algorithm>
#include <poll.h>

namespace {

constexpr std::size_t MAX_MODBUS_CONNECTIONS = 64;
constexpr int MAX_ACCEPTS_PER_ROUND = 16;

IdentityBook MakeIdentityBook(const SimOptions& options) {
    IdentityBook book(options.identity);
    for (const auto& [source, text] : options.identityForSource) {
        book.AddForSource(source, text);
    }
    return book;
}

} // namespace

Simulator::Simulator(const SimOptions& options, RegisterMap registers, EventLog& log)
    : options_(options), log_(log), registers_(std::move(registers)),
      responder_(registers_, {options.remoteMode, options.fault == FaultMode::WrongEcho}),
      identities_(MakeIdentityBook(options)), random_(std::random_device{}()),
      listener_(OpenListener({options.address, options.port})), context_{options_,
                                                                         log_,
                                                                         responder_,
                                                                         identities_,
                                                                         random_,
                                                                         [this](
                                                                             std::uint32_t server) {
                                                                             ConnectBack(server);
                                                                         }},
      end_(Clock::now() + options.lifetime) {}

void Simulator::Run() {
    const Endpoint local = LocalEndpoint(listener_.Get());
    log_.Print(JsonLine()
                   .AddText("event", "listening")
                   .AddText("address", FormatIpv4(local.address))
                   .AddNumber("port", local.port));
    for (auto now = Clock::now(); now < end_ && ServeOnce(now); now = Clock::now()) {
    }
    for (const auto& session : sessions_) {
        session->Shutdown();
    }
    if (options_.dumpRegisters) {
        DumpRegisters();
    }
}

// One poll round; false once a stop signal arrived.
bool Simulator::ServeOnce(Clock::time_point now) {
    std::vector<pollfd> polled = {{stopSignals_.ReadFd(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}};
    for (const auto& session : sessions_) {
        polled.push_back({session->Fd(), session->PollEvents(now), 0});
    }
    ::poll(polled.data(), polled.size(), PollTimeoutMs(now));
    now = Clock::now();
    if (polled[0].revents != 0) {
        return false;
    }
    if ((polled[1].revents & POLLIN) != 0) {
        AcceptWaiting();
    }
    for (std::size_t i = 0; i < sessions_.size(); ++i) {
        if (polled[i + 2].revents != 0) {
            sessions_[i]->OnReady(polled[i + 2].revents, now);
        }
        sessions_[i]->OnTick(now);
    }
    std::erase_if(sessions_, [](const auto& session) { return session->Finished(); });
    std::move(started_.begin(), started_.end(), std::back_inserter(sessions_));
    started_.clear();
    return true;
}

void Simulator::AcceptWaiting() {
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
        if (options_.fault == FaultMode::Refuse ||
            sessions_.size() + started_.size() >= MAX_MODBUS_CONNECTIONS) {
            ResetOnClose(connection.Get());
            connection.Close();
            log_.Print(JsonLine().AddText("event", "closed").AddText("peer", peerText));
            continue;
        }
        started_.push_back(std::make_unique<ModbusSession>(std::move(connection), peer, context_));
    }
}

void Simulator::ConnectBack(std::uint32_t updateServer) {
    const Endpoint server{updateServer, options_.updatePort};
    const int count = options_.connectTwice ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        const int number = ++firmwareConnections_;
        try {
            FileDescriptor socket =
                StartConnect({options_.address, 0}, server, options_.receiveBuffer);
            started_.push_back(std::make_unique<FirmwareSession>(number, std::move(socket), server,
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
}

int Simulator::PollTimeoutMs(Clock::time_point now) const {
    Clock::time_point wake = end_;
    for (const auto& session : sessions_) {
        if (const auto deadline = session->NextDeadline(now)) {
            wake = std::min(wake, *deadline);
        }
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    return static_cast<int>(std::max<std::int64_t>(0, wait.count()));
}

void Simulator::DumpRegisters() const {
    JsonLine values;
    for (const auto& [address, value] : registers_.Values()) {
        values.AddNumber(std::to_string(address), value);
    }
    log_.Print(JsonLine().AddText("event", "registers").AddObject("map", values));
}
