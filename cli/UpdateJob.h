// kestrel-cli update: the firmware file read and checked, the access code read, then the site
// update job for every PCS named, put into lines or JSON events as it goes.
#pragma once

#include "cli/CliJob.h"
#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "cli/SiteProgress.h"
#include "cli/SiteSummary.h"
#include "cli/TerminalAnswer.h"
#include "session/SiteUpdate.h"

class UpdateJob : public CliJob, private SiteUpdateListener {
public:
    // The code prompt ends once `stopDescriptor` becomes readable.
    UpdateJob(const CliRequest& request, EventOutput& output, int stopDescriptor,
              Finished finished);

    void Start() override;

private:
    void StopJob() override;
    bool OpenFirmware();
    void OnFirmwareHashed(FirmwareReading reading, const std::string& failure);
    bool ReportFirmware();
    void RefuseFirmware(const std::string& text);
    std::optional<std::string> ReadAccessCode();

    void OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) override;
    void OnCodeChecked(bool matches) override;
    void OnPeerRefused(std::uint32_t peer) override;
    void OnPhase(const SitePhaseReport& report) override;
    void OnPcsText(std::uint32_t pcs, const std::string& text) override;
    void OnProgress(std::uint32_t pcs, std::uint64_t acknowledged) override;
    void OnOutcome(const SitePcsOutcome& outcome) override;
    void OnFirstGroupDone(std::size_t others) override;
    void OnGoOnAnswered(bool yes);
    void OnFinished(const std::vector<SitePcsOutcome>& outcomes) override;

    void ReportHandshake(const HandshakeOutcome& outcome, bool failed);
    int ReportTransfer(const PcsTransferOutcome& outcome);
    int ReportBack(const ComebackOutcome& back);

    const CliRequest& m_request;
    EventOutput& m_output;
    int m_stopDescriptor;
    JobJournal m_journal;
    SiteUpdate m_site;
    std::shared_ptr<FirmwareImage> m_firmware;
    bool m_serverPlaceSaid = false;
    SiteProgress m_progress{m_output, m_request.pcs.size() > 1};
    SiteSummary m_summary{m_output};
    int m_worst = 0;
    TerminalAnswer m_goOn;
};
