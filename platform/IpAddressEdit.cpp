/*
 * Builds one address field out of four line edits in a shared frame. Typed text passes the digits
 * validator and then OnFieldEdited, which caps the value and moves on after a third digit. The
 * event filter sees each key before the field does and takes the dot, Backspace and arrow keys
 * that cross from one field to the next. It also repaints the frame when focus changes, because
 * the frame, not the fields, draws the focus mark.
 */
#include "platform/IpAddressEdit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {

constexpr int kMaxDigits = 3;
constexpr int kMaxFieldValue = 255;

// A field takes decimal digits only.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Empty input passes, so a field can be cleared. isDigit also accepts digits of other scripts,
    // which the comparison with '9' shuts out. The range is left to OnFieldEdited.
    State validate(QString& input, int&) const override {
        for (const QChar character : input)
            if (!character.isDigit() || character.unicode() > '9')
                return Invalid;
        return Acceptable;
    }
};

} // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* digits = new DigitsValidator(this);
    for (int index = 0; index < kFieldCount; ++index) {
        if (index > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setFocusPolicy(Qt::ClickFocus); // Tab leaves the control, as one field would
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(kMaxDigits);
        field->setValidator(digits);
        field->installEventFilter(this);
        // textEdited reports only the user's edits, so the setText calls in SetFields and
        // OnFieldEdited do not come back here.
        connect(field, &QLineEdit::textEdited, this, [this, index] { OnFieldEdited(index); });
        layout->addWidget(field, 1);
        m_fields[static_cast<std::size_t>(index)] = field;
    }
    // Focus given to the frame, by Tab for instance, lands in the first field.
    setFocusProxy(m_fields[0]);
}

IpAddressEdit::Fields IpAddressEdit::GetFields() const {
    Fields fields;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        // An empty field stays without a value, which keeps it apart from a typed 0. The cap
        // covers numbers that came through SetFields: 300 reads as 255.
        const QString text = m_fields[index]->text();
        if (!text.isEmpty())
            fields[index] = std::min(text.toInt(), kMaxFieldValue);
    }
    return fields;
}

void IpAddressEdit::SetFields(const std::array<int, kFieldCount>& values) {
    for (std::size_t index = 0; index < values.size(); ++index)
        m_fields[index]->setText(QString::number(values[index]));
}

void IpAddressEdit::SetAccessibleFieldNames(const QString& controlName) {
    for (int index = 0; index < kFieldCount; ++index)
        Field(index)->setAccessibleName(
            QStringLiteral("%1, field %2 of 4").arg(controlName).arg(index + 1));
}

// Gives -1 for an object that is not one of the fields, which the event filter relies on to pass
// its events through.
int IpAddressEdit::IndexOf(QObject* field) const {
    for (int index = 0; index < kFieldCount; ++index)
        if (Field(index) == field)
            return index;
    return -1;
}

void IpAddressEdit::OnFieldEdited(int index) {
    QLineEdit* field = Field(index);
    // Typing 299 leaves 255. setText puts the cursor at the end, so the test below still moves on.
    if (field->text().toInt() > kMaxFieldValue)
        field->setText(QString::number(kMaxFieldValue));
    // The cursor must stand after the third digit: correcting a digit in the middle of a full
    // field does not throw the user out of it.
    if (field->text().size() == kMaxDigits && field->cursorPosition() == kMaxDigits &&
        index + 1 < kFieldCount)
        MoveTo(index + 1, true);
}

// With selectAll the next digit replaces the old number; without it the cursor goes to the end,
// where Backspace can go on deleting.
void IpAddressEdit::MoveTo(int index, bool selectAll) {
    QLineEdit* field = Field(index);
    field->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        field->selectAll();
    else
        field->setCursorPosition(field->text().size());
}

bool IpAddressEdit::HoldsFocus() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused) && isActiveWindow();
}

// Drawn as one line edit, so the focus shows where the style shows it on any other field.
void IpAddressEdit::paintEvent(QPaintEvent*) {
    QStyleOptionFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.state |= QStyle::State_Sunken;
    // initFrom looks at the frame and its focus proxy, the first field, so focus in the other
    // three has to be added by hand.
    option.state.setFlag(QStyle::State_HasFocus, HoldsFocus());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index >= 0 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* field = Field(index);
    if (key->text() == QStringLiteral(".")) {
        // Nothing typed into this field yet: the dot ends the field before, which a third
        // digit has already left, so "127.0.0.1" types the same as "12700001".
        const bool typedInto = !field->text().isEmpty() && field->selectedText() != field->text();
        if (typedInto && index + 1 < kFieldCount)
            MoveTo(index + 1, true);
        // The dot is swallowed even when it moves nowhere, as in the last field.
        return true;
    }
    // With a selection, Backspace and Left keep their usual meaning inside the field.
    const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
    if (key->key() == Qt::Key_Backspace && atStart && index > 0) {
        // This key press only crosses over; the next Backspace deletes the last digit there.
        MoveTo(index - 1, false);
        return true;
    }
    if (key->key() == Qt::Key_Left && atStart && index > 0) {
        MoveTo(index - 1, false);
        return true;
    }
    // In a blank field the cursor is at both start and end, so Left and Right each leave it at
    // once.
    if (key->key() == Qt::Key_Right && field->cursorPosition() == field->text().size() &&
        index + 1 < kFieldCount) {
        // MoveTo would select the text or go to its end, while Right has to enter at the start.
        Field(index + 1)->setFocus(Qt::OtherFocusReason);
        Field(index + 1)->setCursorPosition(0);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
