// The window's "Site" table: a row for each PCS of the site, found by its address, telling
// where the PCS is, how far its file has come and what came of it.
#pragma once

#include "platform/ListCtrl.h"
#include "res/SiteWords.h"
#include "session/SitePcsOutcome.h"
#include "session/SiteWriteListener.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SiteTable {
public:
    enum Column { kPcs, kModel, kState, kProgress, kOutcome };

    CListCtrl& Control() { return m_list; }
    void AddColumns();

    // Addresses in host order; one already in the table stays as it is.
    void Add(const std::vector<std::uint32_t>& hostOrder);
    void RemoveSelected();
    void Clear();
    bool Empty() const { return m_list.GetItemCount() == 0; }
    bool Holds(std::uint32_t pcs) const; // network order, as the rest below
    // Every PCS, in the order shown.
    std::vector<std::uint32_t> Pcs() const;

    // Every row waits again, with nothing said of a run before.
    void ResetRows();
    void SetState(std::uint32_t pcs, SiteRowState state);
    void SetModel(std::uint32_t pcs, const std::string& model);
    void SetOutcome(std::uint32_t pcs, SiteRowState state, const std::string& text);
    void StartProgress(std::uint32_t pcs, std::uint64_t length);
    void SetProgress(std::uint32_t pcs, std::uint64_t acknowledged);

    // The row's last cells for a PCS whose update or write ended.
    void ShowEnding(const SitePcsOutcome& outcome);
    void ShowEnding(const PcsWriteOutcome& outcome);

private:
    struct Stream {
        std::uint64_t length = 0;
        std::chrono::steady_clock::time_point started;
    };

    int Row(std::uint32_t pcs) const; // -1: not in the table

    CListCtrl m_list;
    std::map<std::uint32_t, Stream> m_streams;
};

// The words of a site update's end for one PCS: its state and its outcome in words.
std::pair<SiteRowState, std::string> SiteRowEnding(const SitePcsOutcome& outcome);
// "45 % 1.2 MB/s".
std::string ProgressText(int percent, double bytesPerSecond);
