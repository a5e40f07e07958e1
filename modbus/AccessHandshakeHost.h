// What one handshake run asks of the main dialog. Every step that touches the dialog
// is carried out on the GUI thread while the worker waits for it.
#pragma once

#include "platform/LocalAddresses.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class AccessHandshakeHost {
public:
    virtual ~AccessHandshakeHost() = default;

    // Reads the password field into the dialog's member and returns its text.
    virtual std::string ReadPassword() = 0;
    // Compares in constant time; called on the worker, it touches no control.
    virtual bool IsAccessCode(const std::string& typed) const = 0;
    virtual void EnableChooseFirmware() = 0;
    // The "PCS IP" field's control value; a blank field reads as 0.
    virtual std::uint32_t ReadPcsAddress() = 0;
    virtual void SetServerAddress(const std::array<std::uint8_t, 4>& octets) = 0;
    virtual void RestartUpdateServer() = 0;
    virtual void AddMessageLine(const std::string& line) = 0;
    virtual void ShowMessage(const char* text) = 0;
    virtual void ArmSuccessor() = 0;
    virtual std::optional<LocalAddressList> LocalHostAddresses() = 0;
};
