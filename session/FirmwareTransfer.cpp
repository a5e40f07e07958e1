#include "session/FirmwareTransfer.h"

#include "platform/CallLast.h"

#include <QSocketNotifier>

namespace {
// How often acknowledgements are looked up while the socket is full or the last bytes are
// on their way: as often as a window repaints.
constexpr auto kLookUpInterval = std::chrono::milliseconds(15);
} // namespace

FirmwareTransfer::FirmwareTransfer(int file, std::uint64_t length,
                                   std::shared_ptr<CClientSocket> connection, Limits limits,
                                   Hooks hooks)
    : m_connection(std::move(connection)), m_stream(file, length, m_connection->m_hSocket),
      m_limits(limits), m_hooks(std::move(hooks)) {
    m_lookUp.setInterval(kLookUpInterval);
    QObject::connect(&m_lookUp, &QTimer::timeout, &m_lookUp, [this] { OnLookUp(); });
    m_stall.setSingleShot(true);
    m_stall.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_stall, &QTimer::timeout, &m_stall, [this] { OnStall(); });
    m_settle.setSingleShot(true);
    QObject::connect(&m_settle, &QTimer::timeout, &m_settle, [this] { OnSettled(); });
}

FirmwareTransfer::~FirmwareTransfer() {
    if (m_finished)
        return;
    m_stream.End(FirmwareStreamOutcome::Stopped);
    m_connection->Close();
}

void FirmwareTransfer::Start() {
    m_writable = std::make_unique<QSocketNotifier>(m_connection->m_hSocket, QSocketNotifier::Write);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, m_writable.get(),
                     [this] { OnWritable(); });
    m_lookUp.start();
    m_stall.start(m_limits.stall);
}

void FirmwareTransfer::Stop() {
    m_stream.End(FirmwareStreamOutcome::Stopped);
    Finish();
}

// While the file is still going out, the next look-up reports the progress: reporting after
// every turn repainted the window between two sendfile calls.
void FirmwareTransfer::OnWritable() {
    const StreamState state = m_stream.SendSome();
    if (state != StreamState::Sending)
        Follow(state);
}

void FirmwareTransfer::OnLookUp() {
    Follow(m_stream.LookUp());
}

// A PCS that stopped reading but keeps its connection would otherwise be waited for forever.
void FirmwareTransfer::OnStall() {
    m_stream.End(FirmwareStreamOutcome::Stalled);
    Finish();
}

// The PCS kept the connection standing for the settle limit without a reset.
void FirmwareTransfer::OnSettled() {
    m_stream.Settled();
    Finish();
}

void FirmwareTransfer::Follow(StreamState state) {
    ReportProgress();
    if (state == StreamState::Ended)
        Finish();
    else if (state == StreamState::Draining)
        m_writable.reset();
    else if (state == StreamState::Settling && !m_settle.isActive())
        Settle();
}

// Nothing is acknowledged any more: the stall limit gives way to the settle limit.
void FirmwareTransfer::Settle() {
    m_writable.reset();
    m_stall.stop();
    m_settle.start(m_limits.settle);
}

void FirmwareTransfer::ReportProgress() {
    if (m_stream.Acknowledged() <= m_reported)
        return;
    m_reported = m_stream.Acknowledged();
    if (m_stream.State() != StreamState::Settling)
        m_stall.start(m_limits.stall);
    if (m_hooks.progress)
        m_hooks.progress(m_reported);
}

void FirmwareTransfer::Finish() {
    m_finished = true;
    m_writable.reset();
    m_lookUp.stop();
    m_settle.stop();
    ReportProgress();
    m_stall.stop();
    // The stream has made this close a reset: nothing queued goes out after the end.
    if (m_stream.Result().outcome != FirmwareStreamOutcome::Sent)
        m_connection->Close();
    m_hooks.progress = nullptr;
    CallLast(m_hooks.finished, m_stream.Result());
}
