// Four fields of 0-255 that read as one IPv4 address. Typing a dot or a third digit
// moves on to the next field; a blank field reads as 0. The control's frame shows the focus
// mark of a line edit while any of its fields has the focus.
#pragma once

#include <QFrame>
#include <array>
#include <optional>

class QLineEdit;

class IpAddressEdit : public QFrame {
public:
    static constexpr int kFieldCount = 4;
    using Fields = std::array<std::optional<int>, kFieldCount>; // empty: the field is blank

    explicit IpAddressEdit(QWidget* parent = nullptr);

    Fields GetFields() const;
    void SetFields(const std::array<int, kFieldCount>& values);
    void SetAccessibleFieldNames(const QString& controlName);
    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int IndexOf(QObject* field) const;
    bool HoldsFocus() const;
    void OnFieldEdited(int index);
    void MoveTo(int index, bool selectAll);

    std::array<QLineEdit*, kFieldCount> m_fields{};
};
