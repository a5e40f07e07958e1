/*
 * Passes range and position on to the attached QSpinBox; without a widget of that kind, setters do
 * nothing and getters give 0.
 */
#include "platform/SpinButtonCtrl.h"

#include <QSpinBox>

namespace {

QSpinBox* SpinOf(QWidget* widget) {
    return qobject_cast<QSpinBox*>(widget);
}

} // namespace

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (QSpinBox* spin = SpinOf(m_widget))
        spin->setRange(lower, upper);
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    QSpinBox* spin = SpinOf(m_widget);
    lower = spin ? spin->minimum() : 0;
    upper = spin ? spin->maximum() : 0;
}

int CSpinButtonCtrl::SetPos32(int position) {
    QSpinBox* spin = SpinOf(m_widget);
    if (spin == nullptr)
        return 0;
    const int before = spin->value();
    // QSpinBox clamps to its range: with 0 to 10, a position of 15 becomes 10.
    spin->setValue(position);
    return before;
}

int CSpinButtonCtrl::GetPos32() const {
    QSpinBox* spin = SpinOf(m_widget);
    return spin ? spin->value() : 0;
}
