/*
 * Runs a FirmwareStream over a connected socket and shows how far it has come. The stream calls
 * back into Progress with the acknowledged bytes, and into a second callback that keeps the Qt
 * event loop turning and tells it whether to go on. Progress limits how often it reports and picks
 * a JSON event or the terminal bar.
 */
#include "cli/CliFirmwareTransfer.h"

#include "cli/Interruption.h"
#include "cli/ProgressText.h"

#include <QCoreApplication>

namespace {
// The bar is redrawn more often than events are written, which keeps a JSON log short.
constexpr auto kBarInterval = std::chrono::milliseconds(100);
constexpr auto kEventInterval = std::chrono::milliseconds(500);
} // namespace

FirmwareStreamResult CliFirmwareTransfer::Run(int connection) {
    m_length = m_firmware.GetLength();
    m_start = Clock::now();
    // The first count is shown at once.
    m_lastShown = Clock::time_point{};
    FirmwareStream stream(m_firmware.GetDescriptor(), m_length, connection,
                          {[this](std::uint64_t acknowledged) { Progress(acknowledged, false); },
                           [] {
                               // The PCS's status texts arrive on the connection meanwhile.
                               QCoreApplication::processEvents();
                               return !WasInterrupted();
                           }});
    const FirmwareStreamResult result = stream.Run();
    // Forced past the interval, so the final count is shown even right after another one.
    Progress(result.bytesAcknowledged, true);
    m_output.EndProgress();
    return result;
}

void CliFirmwareTransfer::Progress(std::uint64_t acknowledged, bool last) {
    const Clock::time_point now = Clock::now();
    const auto interval = m_output.Json() ? kEventInterval : kBarInterval;
    // With the bar, a count 60 ms after the last one shown is dropped and one after 100 ms is
    // shown.
    if (!last && now - m_lastShown < interval)
        return;
    m_lastShown = now;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start);
    if (m_output.Json())
        m_output.Report({}, Event("progress")
                                .Number("acknowledged", static_cast<std::int64_t>(acknowledged))
                                .Number("total", static_cast<std::int64_t>(m_length))
                                .Number("elapsed_ms", elapsed.count()));
    else
        m_output.ShowProgress(ProgressText({acknowledged, m_length, elapsed}));
}
