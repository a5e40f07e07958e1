#include "platform/ProgressCtrl.h"

#include <QProgressBar>
#include <limits>

namespace {

QProgressBar* BarOf(QWidget* widget) {
    return qobject_cast<QProgressBar*>(widget);
}

} // namespace

CProgressCtrl::~CProgressCtrl() {
    DestroyWindow();
}

BOOL CProgressCtrl::Create(DWORD, const RECT& rect, CWnd* parent, UINT controlId) {
    auto* bar = new QProgressBar(parent ? parent->GetSafeHwnd() : nullptr);
    bar->setObjectName(QStringLiteral("IDC_UPDATE_PROGRESS"));
    bar->setProperty("controlId", controlId);
    bar->setAccessibleName(QStringLiteral("Update progress"));
    bar->setTextVisible(false);
    bar->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    bar->show();
    Attach(bar);
    return TRUE;
}

void CProgressCtrl::SetRange64(std::int64_t lower, std::int64_t upper) {
    constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
    m_scale = upper / kLargest + 1;
    if (QProgressBar* bar = BarOf(m_widget))
        bar->setRange(static_cast<int>(lower / m_scale), static_cast<int>(upper / m_scale));
}

void CProgressCtrl::SetPos64(std::int64_t position) {
    m_position = position;
    if (QProgressBar* bar = BarOf(m_widget))
        bar->setValue(static_cast<int>(position / m_scale));
}

BOOL CProgressCtrl::DestroyWindow() {
    if (!m_widget)
        return FALSE;
    delete m_widget.data();
    return TRUE;
}
