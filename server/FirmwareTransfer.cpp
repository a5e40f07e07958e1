/*
 * Sends the firmware in one loop that returns only when the transfer is over. Each turn reads a
 * piece, lets the pump handle a waiting window message, then gives the piece to the current server
 * socket. The bar moves only after a piece has gone out in full.
 */
#include "server/FirmwareTransfer.h"

#include "platform/OneMessagePump.h"
#include "res/resource.h"
#include "server/UpdateServerPort.h"
#include "server/serverSocket.h"

#include <algorithm>
#include <array>

namespace {
constexpr RECT kProgressBarRect{35, 130, 375, 155};
} // namespace

FirmwareTransfer::FirmwareTransfer(CFile& firmware, CDialog& window)
    : m_firmware(firmware), m_window(window) {}

TransferOutcome FirmwareTransfer::Run() {
    const auto length = static_cast<std::int64_t>(m_firmware.GetLength());
    m_progress.Create(PBS_SMOOTH, kProgressBarRect, &m_window, IDC_UPDATE_PROGRESS);
    m_progress.SetRange64(0, length);
    m_progress.SetPos64(0);
    std::array<char, FIRMWARE_PIECE_SIZE> piece{};
    OneMessagePump pump(m_window);
    for (std::int64_t remaining = length; remaining > 0;) {
        // The last piece may be shorter: 10000 bytes go out as 4096, 4096 and 1808.
        const UINT wanted =
            static_cast<UINT>(std::min<std::int64_t>(remaining, FIRMWARE_PIECE_SIZE));
        const int count = static_cast<int>(m_firmware.Read(piece.data(), wanted));
        if (!pump.PumpWaitingMessage())
            return TransferOutcome::Stopped;
        // Looked up for every piece: the server may have been replaced meanwhile.
        const int sent = g_pServerSocket ? g_pServerSocket->SendToAll(piece.data(), count) : 0;
        // Tested first, because SOCKET_ERROR also differs from count and would otherwise end as
        // TransferError. With no server socket, sent is 0 and the run does end as TransferError.
        if (sent == SOCKET_ERROR)
            return TransferOutcome::ConnectionDown;
        // A file cut short while it was sent must not pass for a whole one.
        if (sent != count || count == 0)
            return TransferOutcome::TransferError;
        remaining -= count;
        m_progress.SetPos64(length - remaining);
    }
    return TransferOutcome::Sent;
}
