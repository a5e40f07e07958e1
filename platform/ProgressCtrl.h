// A progress bar whose range may exceed what the toolkit's bar holds; positions are
// scaled down to fit.
#pragma once

#include "platform/Wnd.h"

class CProgressCtrl : public CWnd {
public:
    ~CProgressCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT controlId);
    void SetRange64(std::int64_t lower, std::int64_t upper);
    void SetPos64(std::int64_t position);
    std::int64_t GetPos64() const { return m_position; }
    BOOL DestroyWindow();

private:
    std::int64_t m_scale = 1;
    std::int64_t m_position = 0;
};
