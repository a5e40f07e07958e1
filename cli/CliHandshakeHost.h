// The handshake's steps as the command line answers them: the code read once before the
// run, the PCS and local addresses from the arguments, the update server placed where the
// PCS answered.
#pragma once

#include "cli/CliUpdateServer.h"
#include "cli/EventOutput.h"
#include "modbus/AccessHandshakeHost.h"

class CliHandshakeHost : public AccessHandshakeHost {
public:
    // `code` stays the caller's to wipe.
    CliHandshakeHost(const std::string& code, std::uint32_t pcs,
                     std::optional<std::uint32_t> serverAddress, CliUpdateServer& server,
                     EventOutput& output)
        : m_code(code), m_pcs(pcs), m_serverAddress(serverAddress), m_server(server),
          m_output(output) {}

    std::string ReadPassword() override { return m_code; }
    bool IsAccessCode(const std::string& typed) const override;
    void EnableChooseFirmware() override {}
    std::uint32_t ReadPcsAddress() override;
    std::optional<LocalAddressList> LocalHostAddresses() override;
    void KeepUpdateServer() override;
    void MoveUpdateServer(const std::array<std::uint8_t, 4>& octets) override;
    void AnnounceAccess(const std::string& adapterAddress) override;

private:
    void Report(const char* text);

    const std::string& m_code;
    std::uint32_t m_pcs;
    std::optional<std::uint32_t> m_serverAddress;
    CliUpdateServer& m_server;
    EventOutput& m_output;
    LocalAddressList m_searched;
};
