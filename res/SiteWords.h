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
// "Access given to the first PCS, 127.0.0.31. The other 4 PCS wait until it is updated."
inline constexpr const char* FirstGiven = "Access given to the first PCS, ";
inline constexpr const char* FirstGivenOthers = ". The other ";
inline constexpr const char* FirstGivenEnd = " PCS wait until it is updated.";
// "The first PCS is updated. Go on with the other 4 PCS?"
inline constexpr const char* GoOn = "The first PCS is updated. Go on with the other ";
inline constexpr const char* GoOnEnd = " PCS?";
inline constexpr const char* NotUpdated = "Not updated: ";
inline constexpr const char* Given = "access given";
inline constexpr const char* Written = "written: ";
inline constexpr const char* Pairs = " pairs";
inline constexpr const char* WriteFailed = "not written: ";
inline constexpr const char* WriteDone = "Write to site: all PCS written.";
inline constexpr const char* WriteSomeFailed = "Write to site: not written to ";
} // namespace Messages::Site

const char* SiteStateText(SiteRowState state);

// "No access for 127.0.0.35 (wrong model).": which PCS failed its handshake and why, for the
// one box.
std::string SiteAccessFailures(const std::vector<std::pair<std::string, std::string>>& failed);
// "Not updated: 127.0.0.35 (not started: the first PCS failed).": for a staged update's end.
std::string SiteUpdateFailures(const std::vector<std::pair<std::string, std::string>>& failed);
