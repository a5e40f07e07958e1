// A window as the program sees it: found by id, enabled or disabled, given text.
#pragma once

#include "platform/Afx.h"

#include <QPointer>
#include <QWidget>
#include <string>

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    void Attach(QWidget* widget);
    QWidget* GetSafeHwnd() const { return m_widget.data(); }

    BOOL EnableWindow(BOOL enable = TRUE);
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    int MessageBox(const std::string& text, const char* caption = nullptr, UINT type = MB_OK);

protected:
    QPointer<QWidget> m_widget;
};
