// The tool's main window on the offscreen platform with its update server started. The
// firmware goes out through the transfer that "UPDATE NOW" runs: pieces read from the file,
// the window's waiting events handled between pieces, the progress bar moved after each.
#pragma once

#include "app/KestrelDlg.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class UpdateWindow {
public:
    // "PCS IP" holds pcsAddress; the update server listens on serverAddress. Throws when
    // the server cannot be started.
    UpdateWindow(const std::string& pcsAddress, const std::string& serverAddress);
    ~UpdateWindow();
    UpdateWindow(const UpdateWindow&) = delete;
    UpdateWindow& operator=(const UpdateWindow&) = delete;

    // Handles the window's events until the PCS has connected to the update server.
    void WaitForPcs(std::chrono::milliseconds limit);
    // Throws unless the transfer ends as sent.
    void SendFirmware(const std::string& firmwarePath);

private:
    std::uint32_t m_pcsAddress; // network order
    std::vector<std::string> m_boxes;
    CKestrelDlg m_dialog;
};
