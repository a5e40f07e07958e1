// A dialog built from its template, with a message map and data exchange.
#pragma once

#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"
#include "platform/MessageMap.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CMenu;
class DialogWindow;

class CDialog : public CWnd {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate);
    ~CDialog() override;

    // Runs the dialog modally until it ends; returns the result given to EndDialog.
    virtual INT_PTR DoModal();
    // Builds and shows the dialog without a loop of its own.
    BOOL Create();

    CWnd* GetDlgItem(int controlId);
    UINT IsDlgButtonChecked(int controlId) const; // BST_CHECKED or BST_UNCHECKED
    void CheckDlgButton(int controlId, UINT check);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);
    CMenu* GetSystemMenu(BOOL revert);
    void SetIcon(HICON icon, BOOL bigIcon);

    // What the system menu and the close box send.
    void PerformSysCommand(UINT commandId, LPARAM param = 0);
    void DispatchNotification(int controlId, Notification code);
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnSysCommand(UINT commandId, LPARAM param);

    template <class Dialog> void SetMessageMap(std::span<const MessageMapEntry<Dialog>> map) {
        for (const auto& entry : map)
            m_handlers.push_back({entry.controlId, entry.code, [this, handler = entry.handler] {
                                      (static_cast<Dialog*>(this)->*handler)();
                                  }});
    }

private:
    struct Handler {
        int controlId;
        Notification code;
        std::function<void()> call;
    };

    void BuildWindow();
    void RunHandler(const std::function<void()>& call);

    const DialogTemplate& m_template;
    std::unique_ptr<DialogWindow> m_window;
    std::map<int, std::unique_ptr<CWnd>> m_items;
    std::unique_ptr<CMenu> m_systemMenu;
    std::vector<Handler> m_handlers;
    bool m_inDataExchange = false;
};
