// The window's words for its site table: where each PCS is, and the one box that ends a site's
// access run.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Where a PCS of the site table is, in the order a site update moves it along.
enum class SiteRowState {
    Waiting,
    Checking,
    AccessGiven,
    ConnectedBack,
    Receiving,
    Restarting,
    Back,
    Done,
    Failed,
};

namespace Messages::Site {
inline constexpr const char* BadEntry = "Not an address, a range or a block: ";
inline constexpr const char* AllGiven = "Access given to all ";
inline constexpr const char* AllGivenEnd = " PCS of the site.";
inline constexpr const char* SomeFailed = "No access for ";
inline constexpr const char* Given = "access given";
inline constexpr const char* Written = "written: ";
inline constexpr const char* Pairs = " pairs";
inline constexpr const char* WriteFailed = "not written: ";
inline constexpr const char* WriteDone = "Write to site: all PCS written.";
inline constexpr const char* WriteSomeFailed = "Write to site: not written to ";
} // namespace Messages::Site

const char* SiteStateText(SiteRowState state);

// "127.0.0.35 (wrong model)": which PCS failed its handshake and why, for the one box.
std::string SiteAccessFailures(const std::vector<std::pair<std::string, std::string>>& failed);
