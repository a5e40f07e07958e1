// The tool's main window on the offscreen platform with its update server started. The
// firmware goes out through the transfer that "UPDATE NOW" runs: pieces sent from the file,
// the window's waiting events handled between pieces, the progress bar moved after each.
// The handshake runs on the window's own worker, as "Send password" starts it.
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
    // Types accessCode, presses "Send password" and gives the seconds until the box that
    // says the code went out is asked for; the boxes themselves take no time here. Throws
    // when the run ends any other way.
    double TimeHandshake(const std::string& accessCode);

private:
    std::uint32_t m_pcsAddress; // network order
    std::vector<std::string> m_boxes;
    std::chrono::steady_clock::time_point m_passwordSentAt;
    CKestrelDlg m_dialog;
};
