#include "res/Templates.h"

#include "platform/Afx.h"
#include "platform/DialogUnits.h"
#include "res/resource.h"

namespace {

using namespace ControlStyle;
constexpr auto Button = ControlKind::PushButton;
constexpr auto Edit = ControlKind::Edit;
constexpr auto IpAddress = ControlKind::IpAddress;
constexpr auto Label = ControlKind::Label;
constexpr auto Group = ControlKind::GroupBox;

// Template order is tab order.
constexpr ControlTemplate kKestrelControls[] = {
    {IDC_START_SERVER, "IDC_START_SERVER", Button, "Start update server", 185, 19, 95, 16, None,
     nullptr},
    {IDC_PCS_IP, "IDC_PCS_IP", IpAddress, "", 20, 65, 82, 15, None, "PCS IP"},
    {IDC_PASSWORD, "IDC_PASSWORD", Edit, "", 109, 65, 92, 15, Password, "Password"},
    {IDC_SEND_PASSWORD, "IDC_SEND_PASSWORD", Button, "Send password", 209, 65, 62, 16, Disabled,
     nullptr},
    {IDC_CHOOSE_FIRMWARE, "IDC_CHOOSE_FIRMWARE", Button, "Choose firmware", 139, 108, 62, 22,
     Multiline | MoveRight, nullptr},
    {IDC_UPDATE_NOW, "IDC_UPDATE_NOW", Button, "UPDATE NOW", 212, 108, 62, 22, MoveRight, nullptr},
    {IDC_FIRMWARE_PATH, "IDC_FIRMWARE_PATH", Edit, "", 20, 112, 111, 15, GrowRight,
     "Firmware path"},
    {IDC_STATIC, "IDC_STATIC_PCS_IP", Label, "PCS IP:", 22, 43, 72, 15, CenterVertically, nullptr},
    {IDC_STATIC, "IDC_STATIC_PASSWORD", Label, "Password:", 106, 43, 98, 15, CenterVertically,
     nullptr},
    {IDC_STATIC, "IDC_STATIC_SERVER_IP", Label, "Server PC IP:", 20, 24, 53, 8, None, nullptr},
    {IDC_SERVER_IP, "IDC_SERVER_IP", IpAddress, "", 74, 20, 100, 15, None, "Server PC IP"},
    {IDC_MESSAGES, "IDC_MESSAGES", ControlKind::ListBox, "", 20, 137, 262, 86, GrowRight | GrowDown,
     "Messages"},
    {IDC_STATIC, "IDC_STATIC_UPDATE", Group, "Update", 0, 0, 285, 227, GrowRight | GrowDown,
     nullptr},
    {IDC_STATIC, "IDC_STATIC_BATCH", Group, "Batch", 286, 0, 104, 227, MoveRight | GrowDown,
     nullptr},
    {IDC_STATIC, "IDC_STATIC_BATCH_PCS_IP", Label, "PCS IP:", 292, 53, 29, 8, MoveRight, nullptr},
    {IDC_BATCH_PCS_IP, "IDC_BATCH_PCS_IP", IpAddress, "", 290, 72, 95, 16, MoveRight,
     "Batch PCS IP"},
    {IDC_CONNECT, "IDC_CONNECT", Button, "Connect", 305, 103, 61, 20, MoveRight, nullptr},
    {IDC_BATCH_SETTING, "IDC_BATCH_SETTING", Button, "Batch setting", 305, 143, 61, 20,
     Disabled | MoveRight, nullptr},
};

// Between the address row and the firmware row, clear of both.
constexpr RunTimePlace kKestrelRunTimePlaces[] = {
    {IDC_UPDATE_PROGRESS, "IDC_UPDATE_PROGRESS", 20, 88, 262, 12, GrowRight},
};

constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, "IDC_STATIC_ICON", ControlKind::Icon, IDR_MAINFRAME_ICON, 11, 17, 20, 20, None,
     "Kestrel"},
    {IDC_STATIC, "IDC_STATIC_VERSION", Label, "Kestrel 1.0 版", 40, 10, 119, 8, None, nullptr},
    {IDOK, "IDOK", Button, "确定", 178, 7, 50, 14, DefaultButton, nullptr},
};

constexpr bool AnchorsConsistent(std::span<const ControlTemplate> controls) {
    for (const ControlTemplate& control : controls)
        if (!HasConsistentAnchors(control.style))
            return false;
    return true;
}
static_assert(AnchorsConsistent(kKestrelControls) && AnchorsConsistent(kAboutControls));

// The engineer types the code and presses Enter to send it.
constexpr EnterKeyRoute kKestrelEnterRoutes[] = {
    {IDC_PASSWORD, IDC_SEND_PASSWORD},
};

} // namespace

// A stray Enter or Escape must never throw away the server, the PCS's connection and the
// messages, nor stop a transfer.
const DialogTemplate kKestrelDialogTemplate{IDD_KESTREL_DIALOG,
                                            "Tarnwell firmware update tool",
                                            "宋体",
                                            9,
                                            391,
                                            231,
                                            kKestrelControls,
                                            DialogKeys::KeepOpen,
                                            kKestrelEnterRoutes};

const DialogTemplate kAboutDialogTemplate{IDD_ABOUTBOX,   "关于 Kestrel",        "宋体", 9, 235, 55,
                                          kAboutControls, DialogKeys::EndDialog, {}};

const RunTimePlace& kUpdateProgressPlace = kKestrelRunTimePlaces[0];

std::span<const TemplateEntry> AllDialogTemplates() {
    static const TemplateEntry templates[] = {
        {"kKestrelDialogTemplate", kKestrelDialogTemplate, kKestrelRunTimePlaces},
        {"kAboutDialogTemplate", kAboutDialogTemplate, {}},
    };
    return templates;
}

std::string LoadStringResource(int stringId) {
    return stringId == IDS_ABOUTBOX ? "关于 Kestrel(&A)..." : std::string();
}
