// A whole-number field with up and down arrows, held within its range.
#pragma once

#include "platform/Wnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos32(int position); // returns the position before
    int GetPos32() const;
};
