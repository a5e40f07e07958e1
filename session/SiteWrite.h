// A batch write to a set of PCS: the register list checked whole before any PCS is contacted,
// then each PCS over a link of its own, several side by side, each ending in one outcome and
// one line of the service record. A dry run only connects. The window's batch group takes the
// same job in two steps: a link opened first, a run over it later.
#pragma once

#include "modbus/FrameDirection.h"
#include "modbus/RegisterList.h"
#include "session/BatchSession.h"
#include "session/JobJournal.h"
#include "session/PcsWrite.h"
#include "session/SiteWriteListener.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

// A register list as read: its pairs, or why it cannot be written.
using CheckedList = std::variant<RegisterList, BatchRunOutcome>;

class SiteWrite {
public:
    // Every request and reply, with the PCS (network order) it went to or came from.
    using FrameTap =
        std::function<void(std::uint32_t pcs, FrameDirection, std::span<const std::uint8_t>)>;
    // More links at once would only queue at the switch; a fleet's PCS take turns beyond this.
    static constexpr std::size_t kSideBySide = 8;

    SiteWrite(SiteWriteListener& listener, BatchLimits limits, JobJournal& journal,
              FrameTap tap = {});
    SiteWrite(const SiteWrite&) = delete;
    SiteWrite& operator=(const SiteWrite&) = delete;

    // The whole job to every PCS (network order); `listPath` names the list in the record.
    void Start(const std::vector<std::uint32_t>& pcs, const CheckedList& list,
               const std::string& listPath, bool dryRun);
    // A link opened now to one PCS, replacing the one before; no record, no outcome.
    void OpenLink(std::uint32_t pcs);
    // A run over that link, to the PCS it was opened to: a job of that one PCS.
    void Run(const CheckedList& list, const std::string& listPath);
    bool Busy() const;
    // Ends every link at once; the runs under way are recorded as stopped, with the pairs
    // their PCS had confirmed. Nothing more is reported.
    void Stop();

private:
    friend class PcsWrite;

    bool Accept(const CheckedList& list, const std::string& listPath);
    PcsWrite& AddLink();
    void StartNextPcs(PcsWrite& link);
    void OnLinkOpened(PcsWrite& link, ConnectOutcome outcome);
    void OnWritten(PcsWrite& link, const WriteReport& report);
    void OnRunFinished(PcsWrite& link, const BatchRunOutcome& outcome);
    void EndPcs(PcsWrite& link, PcsWriteOutcome outcome);

    SiteWriteListener& m_listener;
    BatchLimits m_limits;
    JobJournal& m_journal;
    FrameTap m_tap;
    RegisterList m_pairs;
    bool m_dryRun = false;
    bool m_stopped = false; // a listener may stop the job from within a report
    std::vector<std::uint32_t> m_pcs;
    std::size_t m_nextPcs = 0;
    std::vector<PcsWriteOutcome> m_outcomes;
    std::size_t m_ended = 0;
    // A link ends one PCS and takes the next, so that at most kSideBySide are ever open.
    std::vector<std::unique_ptr<PcsWrite>> m_links;
};
