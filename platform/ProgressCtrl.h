// A progress bar over a 64-bit range. The bar itself moves in a fixed number of steps,
// finer than the update bar is wide, so that a position set many times a second redraws it
// only when it visibly moves.
#pragma once

#include "platform/Wnd.h"

class CProgressCtrl : public CWnd {
public:
    ~CProgressCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT controlId);
    // The same, for a bar other than the update's: its IDC_ name and what a screen reader says.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT controlId, const char* name,
                const char* accessibleName);
    void SetRange64(std::int64_t lower, std::int64_t upper);
    void SetPos64(std::int64_t position);
    BOOL DestroyWindow();

private:
    static constexpr int kSteps = 1000;

    int Step(std::int64_t position) const;

    std::int64_t m_lower = 0;
    std::int64_t m_upper = 0;
};
