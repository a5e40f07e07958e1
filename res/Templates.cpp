/*
 * Lays out four dialogs as constexpr tables with one row per control, giving its id, the id's
 * name, kind, text, place, size and style. Each table is bound with a title, font, dialog size,
 * key behaviour and Enter routes into a DialogTemplate that the header exports. Controls made
 * while a dialog runs have no row there: their places stand in separate RunTimePlace tables, which
 * callers reach through two exported references or through AllDialogTemplates. The anchors of the
 * four control tables are checked during compilation, so a bad combination of styles stops the
 * build. LoadStringResource stands apart from the tables and answers for a single string id.
 */
#include "res/Templates.h"

#include "platform/Afx.h"
#include "platform/DialogUnits.h"
#include "res/resource.h"

namespace {

using namespace ControlStyle;
// Short names for the kinds that recur in the tables, so that a row stays readable; a kind without
// an alias, such as ListView or SpinEdit, is written out in its row. They live in the unnamed
// namespace and do not leak to other sources.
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
    {IDC_MESSAGES, "IDC_MESSAGES", ControlKind::ListBox, "", 20, 137, 262, 86,
     GrowRight | GrowDown | SplitDown, "Messages"},
    {IDC_STATIC, "IDC_STATIC_UPDATE", Group, "Update", 0, 0, 285, 227,
     GrowRight | GrowDown | SplitDown, nullptr},
    {IDC_STATIC, "IDC_STATIC_BATCH", Group, "Batch", 286, 0, 104, 227,
     MoveRight | GrowDown | SplitDown, nullptr},
    {IDC_STATIC, "IDC_STATIC_BATCH_PCS_IP", Label, "PCS IP:", 292, 53, 29, 8, MoveRight, nullptr},
    {IDC_BATCH_PCS_IP, "IDC_BATCH_PCS_IP", IpAddress, "", 290, 72, 95, 16, MoveRight,
     "Batch PCS IP"},
    {IDC_CONNECT, "IDC_CONNECT", Button, "Connect", 305, 103, 61, 20, MoveRight, nullptr},
    {IDC_BATCH_SETTING, "IDC_BATCH_SETTING", Button, "Batch setting", 305, 143, 61, 20,
     Disabled | MoveRight, nullptr},
    {IDC_SITE_LIST, "IDC_SITE_LIST", ControlKind::ListView, "", 6, 240, 378, 78,
     GrowRight | GrowDown | MoveDown | SplitDown, "Site"},
    {IDC_SITE_ADDRESSES, "IDC_SITE_ADDRESSES", Edit, "", 6, 323, 170, 14, GrowRight | MoveDown,
     "Site addresses"},
    {IDC_SITE_ADD, "IDC_SITE_ADD", Button, "Add", 180, 323, 40, 14, MoveRight | MoveDown, nullptr},
    {IDC_SITE_REMOVE, "IDC_SITE_REMOVE", Button, "Remove", 224, 323, 44, 14, MoveRight | MoveDown,
     nullptr},
    {IDC_SITE_CLEAR, "IDC_SITE_CLEAR", Button, "Clear", 272, 323, 44, 14, MoveRight | MoveDown,
     nullptr},
    {IDC_FIND_PCS, "IDC_FIND_PCS", Button, "Find PCS…", 320, 323, 64, 14, MoveRight | MoveDown,
     nullptr},
    {IDC_WAIT_BACK, "IDC_WAIT_BACK", ControlKind::CheckBox, "Wait for each PCS to come back", 6,
     342, 124, 12, MoveDown, nullptr},
    {IDC_WAIT_BACK_TIME, "IDC_WAIT_BACK_TIME", ControlKind::SpinEdit, "", 132, 341, 40, 14,
     MoveDown, "Wait-back time"},
    {IDC_STATIC, "IDC_STATIC_WAIT_BACK_UNIT", Label, "s", 175, 341, 10, 14,
     CenterVertically | MoveDown, nullptr},
    {IDC_WRITE_TO_SITE, "IDC_WRITE_TO_SITE", Button, "Write to site", 252, 341, 64, 14,
     MoveRight | MoveDown, nullptr},
    {IDC_HISTORY, "IDC_HISTORY", Button, "History…", 320, 341, 64, 14, MoveRight | MoveDown,
     nullptr},
    {IDC_FIRST_ALONE, "IDC_FIRST_ALONE", ControlKind::CheckBox, "Update the first PCS alone first",
     6, 360, 124, 12, MoveDown, nullptr},
    {IDC_STATIC, "IDC_STATIC_FAILURE_LIMIT", Label, "Stop after failures:", 136, 359, 68, 14,
     CenterVertically | MoveDown, nullptr},
    {IDC_FAILURE_LIMIT, "IDC_FAILURE_LIMIT", ControlKind::SpinEdit, "", 206, 359, 40, 14, MoveDown,
     "Stop after failures"},
    {IDC_STATIC, "IDC_STATIC_SITE", Group, "Site", 0, 228, 390, 150,
     GrowRight | GrowDown | MoveDown | SplitDown, nullptr},
};

// Between the address row and the firmware row, clear of both.
constexpr RunTimePlace kKestrelRunTimePlaces[] = {
    {IDC_UPDATE_PROGRESS, "IDC_UPDATE_PROGRESS", 20, 88, 262, 12, GrowRight},
};

// The icon's text field carries the resource folder from IDR_MAINFRAME_ICON instead of a caption.
// The button reaches furthest right, to 178 + 50 = 228, which stays within the 235 given in
// kAboutDialogTemplate; a longer version text has the units from 40 to 159 before it needs more
// room.
constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, "IDC_STATIC_ICON", ControlKind::Icon, IDR_MAINFRAME_ICON, 11, 17, 20, 20, None,
     "Kestrel"},
    {IDC_STATIC, "IDC_STATIC_VERSION", Label, "Kestrel 1.0 版", 40, 10, 119, 8, None, nullptr},
    {IDOK, "IDOK", Button, "确定", 178, 7, 50, 14, DefaultButton, nullptr},
};

// "Stop" starts disabled while "Scan" starts enabled, since no scan runs when the dialog opens.
// The list ends at 25 + 130 = 155 and the buttons below start at 179; the gap is kept for the
// progress bar, which takes 161 to 173. Moving the list or the buttons means moving that bar's
// place too.
constexpr ControlTemplate kFindPcsControls[] = {
    {IDC_STATIC, "IDC_STATIC_FIND_RANGE", Label, "Range:", 7, 9, 30, 8, None, nullptr},
    {IDC_FIND_RANGE, "IDC_FIND_RANGE", Edit, "", 40, 7, 150, 12, None, "Range"},
    {IDC_FIND_SCAN, "IDC_FIND_SCAN", Button, "Scan", 196, 6, 57, 14, None, nullptr},
    {IDC_FIND_RESULTS, "IDC_FIND_RESULTS", ControlKind::ListView, "", 7, 25, 246, 130, CheckBoxes,
     "Results"},
    {IDC_FIND_STOP, "IDC_FIND_STOP", Button, "Stop", 134, 179, 57, 14, Disabled, nullptr},
    {IDC_FIND_ADD, "IDC_FIND_ADD", Button, "Add found", 196, 179, 57, 14, None, nullptr},
};

// Below the results, above "Stop".
constexpr RunTimePlace kFindPcsRunTimePlaces[] = {
    {IDC_FIND_PROGRESS, "IDC_FIND_PROGRESS", 7, 161, 246, 12, None},
};

// Enter in the range scans it.
constexpr EnterKeyRoute kFindPcsEnterRoutes[] = {
    {IDC_FIND_RANGE, IDC_FIND_SCAN},
};

// The filter first: the engineer opens the history to look up one PCS.
constexpr ControlTemplate kHistoryControls[] = {
    {IDC_STATIC, "IDC_STATIC_HISTORY_FILTER", Label, "Filter by PCS:", 7, 9, 52, 8, None, nullptr},
    {IDC_HISTORY_FILTER, "IDC_HISTORY_FILTER", Edit, "", 60, 7, 90, 13, None, "Filter by PCS"},
    {IDC_HISTORY_LATEST, "IDC_HISTORY_LATEST", ControlKind::CheckBox, "Latest per PCS", 160, 7, 80,
     13, None, nullptr},
    {IDC_HISTORY_TABLE, "IDC_HISTORY_TABLE", ControlKind::ListView, "", 7, 25, 506, 206,
     GrowRight | GrowDown, "History"},
    {IDC_HISTORY_COPY, "IDC_HISTORY_COPY", Button, "Copy", 405, 238, 50, 14, MoveRight | MoveDown,
     nullptr},
    {IDCANCEL, "IDCANCEL", Button, "Close", 463, 238, 50, 14, MoveRight | MoveDown, nullptr},
};

// Being constexpr lets the static_assert below run it over whole tables. It takes a span, so
// tables of different lengths go through the same function, and it gives up at the first row whose
// style fails HasConsistentAnchors.
constexpr bool AnchorsConsistent(std::span<const ControlTemplate> controls) {
    for (const ControlTemplate& control : controls)
        if (!HasConsistentAnchors(control.style))
            return false;
    // Reached when no row failed, so an empty table passes as well.
    return true;
}
// A row with contradictory anchors fails the build here instead of showing up as a wrong layout
// when a dialog is resized. Tables are named by hand: a new control table has to be added to this
// condition to be checked.
static_assert(AnchorsConsistent(kKestrelControls) && AnchorsConsistent(kAboutControls) &&
              AnchorsConsistent(kFindPcsControls) && AnchorsConsistent(kHistoryControls));

// The engineer types the code and presses Enter to send it.
constexpr EnterKeyRoute kKestrelEnterRoutes[] = {
    {IDC_PASSWORD, IDC_SEND_PASSWORD},
    {IDC_SITE_ADDRESSES, IDC_SITE_ADD},
};

} // namespace

// A stray Enter or Escape must never throw away the server, the PCS's connection and the
// messages, nor stop a transfer.
const DialogTemplate kKestrelDialogTemplate{IDD_KESTREL_DIALOG,
                                            "Tarnwell firmware update tool",
                                            "宋体",
                                            9,
                                            391,
                                            382,
                                            kKestrelControls,
                                            DialogKeys::KeepOpen,
                                            kKestrelEnterRoutes};

// The empty braces mean that no field routes Enter to a button. The header's extern declaration
// gives this const object external linkage; without that declaration in view, a const at namespace
// scope would be visible in this source alone and other sources would fail to link.
const DialogTemplate kAboutDialogTemplate{IDD_ABOUTBOX,   "关于 Kestrel",        "宋体", 9, 235, 55,
                                          kAboutControls, DialogKeys::EndDialog, {}};

// The size follows from the table: "Add found" ends at 196 + 57 = 253 across and 179 + 14 = 193
// down, so 260 by 200 leaves a margin of 7 on both sides. Change the size together with the rows
// that touch those edges.
const DialogTemplate kFindPcsDialogTemplate{
    IDD_FIND_PCS,          "Find PCS",         "宋体", 9, 260, 200, kFindPcsControls,
    DialogKeys::EndDialog, kFindPcsEnterRoutes};

// Escape closes it, as "Close" does.
const DialogTemplate kHistoryDialogTemplate{
    IDD_HISTORY, "History", "宋体", 9, 520, 259, kHistoryControls, DialogKeys::EndDialog, {}};

// Refers to the table's row itself, so the dialog code and the layout checks, which get the same
// table as a span, see one set of numbers. The index is a position, not an id: a row put in front
// of the progress bar would silently become the place this name stands for.
const RunTimePlace& kUpdateProgressPlace = kKestrelRunTimePlaces[0];
// Bound by position as well, so the progress bar has to stay the first row of its table.
const RunTimePlace& kFindPcsProgressPlace = kFindPcsRunTimePlaces[0];

// The entries pair each dialog with its run-time places; the About and History dialogs have none
// and pass an empty span. The order of entries carries no meaning for the code here.
std::span<const TemplateEntry> AllDialogTemplates() {
    // Static because the function returns a view of this array: an automatic one would be gone
    // before the caller read it. It is set up on the first call, and its entries refer to the
    // templates above instead of copying them.
    static const TemplateEntry templates[] = {
        {"kKestrelDialogTemplate", kKestrelDialogTemplate, kKestrelRunTimePlaces},
        {"kAboutDialogTemplate", kAboutDialogTemplate, {}},
        {"kFindPcsDialogTemplate", kFindPcsDialogTemplate, kFindPcsRunTimePlaces},
        {"kHistoryDialogTemplate", kHistoryDialogTemplate, {}},
    };
    // The array converts to a span that stays valid until the program ends, so callers may keep it
    // and must not free anything.
    return templates;
}

// IDS_ABOUTBOX is the one id with a text. Any other id gives an empty string instead of an error,
// so a string added to resource.h also needs its case here.
std::string LoadStringResource(int stringId) {
    return stringId == IDS_ABOUTBOX ? "关于 Kestrel(&A)..." : std::string();
}
