// A main window and a simulated PCS on loopback addresses of their own, with the
// steps of a firmware update as the engineer takes them.
#pragma once

#include "DialogTest.h"
#include "GeneratedAccessCode.h"
#include "PcsSimProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class FirmwareUpdateFixture : public DialogTest {
protected:
    static inline const std::string kAccessCode = GeneratedAccessCode();

    void SetUp() override;
    void TearDown() override;

    void StartPcs(std::vector<std::string> options = {});
    // Opens the window with this PC's addresses and "PCS IP" on the simulator.
    void OpenWindow(const std::vector<std::string>& localAddresses);
    void StartServer();
    void SendPassword(const std::string& typed);
    // Sends the password and waits for the run to show this box and to end, so that the next
    // press is heard; a press before that goes unheard.
    void SendPasswordUntilBox(const std::string& typed, const std::string& box);
    // Sends the password and waits until the PCS has connected back.
    void GrantAccess();
    // Starts the PCS with these options and takes every step up to its connection back.
    void ConnectPcs(std::vector<std::string> pcsOptions = {});
    std::size_t CountLines(const std::string& line) const;
    std::filesystem::path MakeFirmware(std::size_t size);
    // Chooses the file and waits until it has been read for its digest.
    void ChooseFirmware(const std::filesystem::path& file);
    static std::string Sha256Of(const std::filesystem::path& file);
    // Of the file's content sent this many times in a row.
    static std::string Sha256OfRepeated(const std::filesystem::path& file, int copies);
    // Waits for the simulator's report of this many bytes on one connection.
    std::optional<PcsSimEvent> WaitForFirmware(std::size_t bytes,
                                               const std::string& connection = "1");

    std::string m_pcsAddress;
    std::unique_ptr<PcsSimProcess> m_pcs;
    std::filesystem::path m_folder;
};
