/*
 * Maps 64-bit positions onto the steps of a QProgressBar that Create makes and attaches.
 * SetRange64 stores the bounds from which Step works out a position's share of the range; call it
 * after Create, since it also gives the bar its range of steps.
 */
#include "platform/ProgressCtrl.h"

#include <QProgressBar>

namespace {

QProgressBar* BarOf(QWidget* widget) {
    return qobject_cast<QProgressBar*>(widget);
}

} // namespace

CProgressCtrl::~CProgressCtrl() {
    DestroyWindow();
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT controlId) {
    return Create(style, rect, parent, controlId, "IDC_UPDATE_PROGRESS", "Update progress");
}

BOOL CProgressCtrl::Create(DWORD, const RECT& rect, CWnd* parent, UINT controlId, const char* name,
                           const char* accessibleName) {
    auto* bar = new QProgressBar(parent ? parent->GetSafeHwnd() : nullptr);
    bar->setObjectName(QString::fromUtf8(name));
    bar->setProperty("controlId", controlId);
    bar->setAccessibleName(QString::fromUtf8(accessibleName));
    bar->setTextVisible(false);
    bar->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    bar->show();
    Attach(bar);
    return TRUE;
}

void CProgressCtrl::SetRange64(std::int64_t lower, std::int64_t upper) {
    m_lower = lower;
    m_upper = upper;
    if (QProgressBar* bar = BarOf(m_widget))
        bar->setRange(0, kSteps);
}

void CProgressCtrl::SetPos64(std::int64_t position) {
    if (QProgressBar* bar = BarOf(m_widget))
        bar->setValue(Step(position));
}

int CProgressCtrl::Step(std::int64_t position) const {
    // An empty or reversed range, such as the initial 0 to 0, shows no progress and never reaches
    // the division.
    if (m_upper <= m_lower)
        return 0;
    // From 0 to 3000, position 1000 gives 0.333 and so step 333: the cast drops the fraction.
    const long double share = static_cast<long double>(position - m_lower) / (m_upper - m_lower);
    return static_cast<int>(share * kSteps);
}

BOOL CProgressCtrl::DestroyWindow() {
    if (!m_widget)
        return FALSE;
    delete m_widget.data();
    return TRUE;
}
