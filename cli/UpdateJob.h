// kestrel-cli update: the update server started first, a handshake for each PCS (side by side
// once the code is checked), the wait for them to connect back, then one update that streams
// to all of them at once.
#pragma once

#include "cli/CliJob.h"
#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "cli/SiteProgress.h"
#include "cli/SiteSummary.h"
#include "cli/UpdateAftercare.h"
#include "session/UpdateSession.h"

#include <QTimer>
#include <chrono>
#include <set>

class UpdateJob : public CliJob, private UpdateSessionListener {
public:
    // The code prompt ends once `stopDescriptor` becomes readable.
    UpdateJob(const CliRequest& request, EventOutput& output, int stopDescriptor,
              Finished finished);
    ~UpdateJob() override;

    void Start() override;
    void Stop() override;

private:
    bool OpenFirmware();
    void OnFirmwareHashed(FirmwareReading reading, const std::string& failure);
    bool ReportFirmware();
    void RefuseFirmware(const std::string& text);
    bool ReadAccessCode();
    bool StartServer();
    void StartHandshakes();
    void AwaitConnections();
    void StartUpdateWhenConnected();
    void StartUpdate();

    void OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) override;
    void OnClientJoined(const sockaddr_in& peer) override;
    void OnClientRefused(const sockaddr_in& peer) override;
    void OnClientText(std::uint32_t pcs, const std::string& text) override;
    void OnCodeAccepted() override;
    void OnServerPlaced(std::uint32_t local, bool moved) override;
    void OnServerMoving(std::uint32_t) override {}
    void OnAccessAnnounced(std::uint32_t pcs, const std::string& adapterAddress) override;
    void OnHandshakeFinished(const HandshakeOutcome& outcome) override;
    void OnTransferProgress(std::uint32_t pcs, std::uint64_t acknowledged) override;
    void OnTransferFinished(const PcsTransferOutcome& outcome) override;
    void OnUpdateFinished(const std::vector<PcsTransferOutcome>& outcomes) override;
    void OnWatchEnded(const PcsTransferOutcome& transfer, std::optional<ComebackOutcome> back,
                      int status);

    void End(int status);

    const CliRequest& m_request;
    EventOutput& m_output;
    int m_stopDescriptor;
    Finished m_finished;
    UpdateSession m_session;
    std::shared_ptr<FirmwareImage> m_firmware;
    std::string m_code;
    std::size_t m_nextHandshake = 0;
    bool m_codeChecked = false;
    bool m_startingHandshakes = false;
    std::set<std::uint32_t> m_pcsSet;
    QTimer m_connectBackWait;
    SiteProgress m_progress{m_output, m_request.pcs.size() > 1};
    SiteSummary m_summary{m_output};
    int m_worst = 0;
    UpdateAftercare m_aftercare{m_request, m_output,
                                [this](const PcsTransferOutcome& transfer,
                                       std::optional<ComebackOutcome> back, int status) {
                                    OnWatchEnded(transfer, back, status);
                                }};
};
