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
    if (!m_dialog.EndRequested())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !m_dialog.EndRequested();
}
