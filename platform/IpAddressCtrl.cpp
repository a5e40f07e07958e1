/*
 * Translates between the forms an address takes for callers, four octets or one DWORD, and the
 * optional fields of an IpAddressEdit. The DWORD overloads go through the octet ones, so the
 * widget is read in one method and written in one. Without an IpAddressEdit behind the control,
 * writes do nothing and reads give zeros.
 */
#include "platform/IpAddressCtrl.h"

#include "platform/IpAddressEdit.h"

namespace {

IpAddressEdit* EditOf(QWidget* widget) {
    return dynamic_cast<IpAddressEdit*>(widget);
}

} // namespace

int CIPAddressCtrl::GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3) const {
    IpAddressEdit::Fields fields;
    if (IpAddressEdit* edit = EditOf(m_widget))
        fields = edit->GetFields();
    int filled = 0;
    BYTE* targets[] = {&field0, &field1, &field2, &field3};
    for (std::size_t index = 0; index < fields.size(); ++index) {
        *targets[index] = static_cast<BYTE>(fields[index].value_or(0));
        filled += fields[index].has_value() ? 1 : 0;
    }
    return filled;
}

int CIPAddressCtrl::GetAddress(DWORD& address) const {
    BYTE field0 = 0, field1 = 0, field2 = 0, field3 = 0;
    const int filled = GetAddress(field0, field1, field2, field3);
    address = (DWORD{field0} << 24) | (DWORD{field1} << 16) | (DWORD{field2} << 8) | field3;
    return filled;
}

void CIPAddressCtrl::SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3) {
    if (IpAddressEdit* edit = EditOf(m_widget))
        edit->SetFields({field0, field1, field2, field3});
}

void CIPAddressCtrl::SetAddress(DWORD address) {
    SetAddress(static_cast<BYTE>(address >> 24), static_cast<BYTE>(address >> 16),
               static_cast<BYTE>(address >> 8), static_cast<BYTE>(address));
}

BOOL CIPAddressCtrl::IsBlank() const {
    BYTE ignored[4];
    return GetAddress(ignored[0], ignored[1], ignored[2], ignored[3]) == 0 ? TRUE : FALSE;
}
