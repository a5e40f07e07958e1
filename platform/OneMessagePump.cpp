#include "platform/OneMessagePump.h"

#include "platform/Dialog.h"

#include <QCoreApplication>

OneMessagePump::OneMessagePump(CDialog& dialog) : m_dialog(dialog) {
    m_dialog.HoldEndRequests();
}

OneMessagePump::~OneMessagePump() {
    m_dialog.ReleaseEndRequests();
}

bool OneMessagePump::PumpWaitingMessage() {
    // Looking for events costs a system call; a pass that comes sooner than a person
    // could notice the difference handles none.
    const auto now = std::chrono::steady_clock::now();
    if (!m_dialog.EndRequested() && now - m_lastPumped >= kPumpInterval) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_lastPumped = now;
    }
    return !m_dialog.EndRequested();
}
