// An IPv4 address field: four octets, or one value with the first field in bits 31-24.
#pragma once

#include "platform/Wnd.h"

class CIPAddressCtrl : public CWnd {
public:
    // Both return the number of fields that are not blank; a blank field reads as 0.
    int GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3) const;
    int GetAddress(DWORD& address) const;

    void SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3);
    void SetAddress(DWORD address);
    BOOL IsBlank() const;
};
