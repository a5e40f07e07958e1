// The search for the local address that reaches the right PCS, as the access handshake makes
// it: from the cursor's position through the list, a PCS of another model moves it on, a
// failed connection at one address ends it there. The update and `kestrel-cli check` both
// make this one search, so that a pass in the check is a pass in the update.
#pragma once

#include "modbus/AdapterCursor.h"
#include "modbus/HandshakeOutcome.h"
#include "platform/LocalAddresses.h"
#include "session/IdentityProbe.h"

#include <functional>
#include <optional>
#include <string>

struct AdapterSearchResult {
    // None when the right PCS answered at `local`; else why the search ended, in the
    // handshake's terms.
    std::optional<HandshakeEnding> failure;
    std::optional<std::uint32_t> local; // the address the right model answered, network order
    int position = 0;                   // of `local` in the list
    std::string model;                  // the identity the PCS gave last, when it gave one
};

class AdapterSearch {
public:
    struct Hooks {
        // One look from the address at this position; optional.
        std::function<void(std::uint32_t local, int position, const IdentityProbeResult&)> probed;
        // Called once; may destroy the search.
        std::function<void(const AdapterSearchResult&)> finished;
    };

    AdapterSearch(AdapterCursor& cursor, ProbeLimits limits);

    // Searches `locals`, or this PC's own addresses when none are given.
    void Start(std::uint32_t pcs, std::optional<LocalAddressList> locals, Hooks hooks);
    // Sends nothing more and reports nothing: the caller ends its own way.
    void Stop();
    // The connection to the PCS; left open once the right model answered on it.
    ModbusLink& Link() { return m_probe.Link(); }

private:
    void SearchFrom(int position);
    void OnProbed(const IdentityProbeResult& result);
    void Finish(std::optional<HandshakeEnding> failure);

    AdapterCursor& m_cursor;
    ProbeLimits m_limits;
    Hooks m_hooks;
    IdentityProbe m_probe;
    std::uint32_t m_pcs = 0;
    LocalAddressList m_addresses;
    AdapterSearchResult m_result;
    bool m_ended = true;
};
