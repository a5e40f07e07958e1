// The tool's main window on the offscreen platform with its update server started. The
// firmware goes out as "UPDATE NOW" sends it: through the window's update session, on the
// event loop, the progress bar following the PCS, and only to a PCS granted access by a
// handshake since the last update. The handshake runs as "Send password" starts it.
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

    // Runs the handshake with accessCode and handles the window's events until the PCS has
    // connected to the update server again: the next "UPDATE NOW" sends to it. Throws when
    // the code did not go out or the PCS stays away.
    void GrantAccess(const std::string& accessCode);
    // Puts pcsAddress into "PCS IP" and grants it access as GrantAccess does; the grants
    // add up, so that the next "UPDATE NOW" sends to every PCS given access.
    void GrantAccessTo(const std::string& pcsAddress, const std::string& accessCode);
    // Presses "Choose firmware" and picks this file, as an engineer does before "UPDATE NOW":
    // the window reads it for its digest here.
    void ChooseFirmware(const std::string& firmwarePath);
    // Presses "UPDATE NOW"; returns at once.
    void StartFirmware();
    // Handles the window's events until the transfer has ended; throws unless it was sent.
    void WaitForFirmwareSent(std::chrono::milliseconds limit);
    // After StartFirmware: whether the transfer is still under way ("UPDATE NOW" stays
    // disabled until it ends).
    bool TransferRunning();
    void SendFirmware();
    // Types accessCode, presses "Send password" and gives the seconds until the box that
    // says the code went out is asked for; the boxes themselves take no time here. Throws
    // when the run ends any other way.
    double TimeHandshake(const std::string& accessCode);
    QWidget& Widget() { return *m_dialog.GetSafeHwnd(); }

private:
    int JoinCount();
    [[noreturn]] void Fail(const std::string& what) const;

    std::string m_pcsAddress;
    std::vector<std::string> m_boxes;
    std::chrono::steady_clock::time_point m_passwordSentAt;
    CKestrelDlg m_dialog;
};
