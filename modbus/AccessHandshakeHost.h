// What one handshake run asks of its front end: the window carries each step out on the GUI
// thread while the worker waits; a command line answers from its arguments.
#pragma once

#include "platform/LocalAddresses.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class AccessHandshakeHost {
public:
    virtual ~AccessHandshakeHost() = default;

    virtual std::string ReadPassword() = 0;
    // Compares in constant time; touches no control.
    virtual bool IsAccessCode(const std::string& typed) const = 0;
    virtual void EnableChooseFirmware() = 0;
    // The PCS address as an address control's value; a blank field reads as 0.
    virtual std::uint32_t ReadPcsAddress() = 0;
    virtual std::optional<LocalAddressList> LocalHostAddresses() = 0;
    // The PCS answered the first local address: the update server stays where it is.
    virtual void KeepUpdateServer() = 0;
    // The PCS answered another local address: the update server moves there first.
    virtual void MoveUpdateServer(const std::array<std::uint8_t, 4>& octets) = 0;
    // The access message is about to go out with this local address.
    virtual void AnnounceAccess(const std::string& adapterAddress) = 0;
};
