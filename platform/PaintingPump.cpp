/*
 * Holds the dialog's end requests for its own lifetime; each call handles the waiting events
 * except user input and socket notifications.
 */
#include "platform/PaintingPump.h"

#include "platform/Dialog.h"

#include <QCoreApplication>

PaintingPump::PaintingPump(CDialog& dialog) : m_dialog(dialog) {
    m_dialog.HoldEndRequests();
}

PaintingPump::~PaintingPump() {
    m_dialog.ReleaseEndRequests();
}

void PaintingPump::operator()() const {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
}
