// One run of the update access handshake, driven by the event loop: checks the typed code,
// finds the local address that reaches the right PCS on its Modbus TCP port, has the update
// server placed there, and tells the PCS the access code and that address.
#pragma once

#include "session/AccessCodeCheck.h"
#include "session/AdapterSearch.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct HandshakeRequest {
    std::string typedCode;
    std::uint32_t pcs = 0; // network order
    // Where the search looks; none for this PC's own addresses.
    std::optional<LocalAddressList> localAddresses;
    // Whether the same code matched when this session last checked it: the slow check is not
    // made again. None when it was not checked.
    std::optional<bool> knownCodeMatches = std::nullopt;
};

class HandshakeRun {
public:
    struct Hooks {
        std::function<void(const std::string& typed, bool matches)> codeChecked;
        // The PCS answered the local address at this position of the list: the update
        // server must listen there. False when it does not.
        std::function<bool(std::uint32_t local, int position)> placeServer;
        // The access message is about to go out from this local address.
        std::function<void(const std::string& adapterAddress)> announce;
        // Called once; may destroy the run.
        std::function<void(const HandshakeOutcome&)> finished;
    };

    HandshakeRun(HandshakeRequest request, AdapterCursor& cursor, ProbeLimits limits, Hooks hooks);
    ~HandshakeRun();
    HandshakeRun(const HandshakeRun&) = delete;
    HandshakeRun& operator=(const HandshakeRun&) = delete;

    void Start();
    // Sends nothing more and reports the run stopped.
    void Stop();
    std::uint32_t Pcs() const { return m_request.pcs; }
    void SetFrameTap(ModbusLink::FrameTap tap) { m_search.Link().SetFrameTap(std::move(tap)); }

private:
    void OnCodeKnown(bool matches);
    void OnSearched(const AdapterSearchResult& result);
    void PlaceServerAndSend(std::uint32_t local, int position);
    void SendAccess();
    void Finish(HandshakeEnding ending);

    HandshakeRequest m_request;
    Hooks m_hooks;
    std::unique_ptr<AccessCodeCheck> m_codeCheck;
    AdapterSearch m_search;
    HandshakeOutcome m_outcome;
    bool m_ended = false;
};
