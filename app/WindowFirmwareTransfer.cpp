/*
 * Runs a firmware stream while the window stays responsive: one callback moves the progress bar to
 * the acknowledged byte count, the other has the pump handle a waiting message and hands its
 * answer to the stream. The file and window are held by reference and must outlive this object.
 */
#include "app/WindowFirmwareTransfer.h"

#include "platform/OneMessagePump.h"
#include "res/resource.h"

namespace {
constexpr RECT kProgressBarRect{35, 130, 375, 155};
} // namespace

WindowFirmwareTransfer::WindowFirmwareTransfer(CFile& firmware, CDialog& window)
    : m_firmware(firmware), m_window(window) {
    m_progress.Create(PBS_SMOOTH, kProgressBarRect, &m_window, IDC_UPDATE_PROGRESS);
}

FirmwareStreamResult WindowFirmwareTransfer::Run(int connection) {
    const std::uint64_t length = m_firmware.GetLength();
    m_progress.SetRange64(0, static_cast<std::int64_t>(length));
    m_progress.SetPos64(0);
    OneMessagePump pump(m_window);
    FirmwareStream stream(m_firmware.GetDescriptor(), length, connection,
                          {[this](std::uint64_t acknowledged) {
                               m_progress.SetPos64(static_cast<std::int64_t>(acknowledged));
                           },
                           [&pump] {
                               return pump.PumpWaitingMessage();
                           }});
    const FirmwareStreamResult result = stream.Run();
    // Only a read failure is thrown; other endings return in the result.
    if (result.outcome == FirmwareStreamOutcome::FileReadFailed)
        throw CFileException(m_firmware.GetFilePath(), result.systemError);
    return result;
}
