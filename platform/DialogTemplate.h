// A dialog described as data: every control with its id, kind, text, rectangle in
// dialog units and the styles that change its behaviour.
#pragma once

#include <cstdint>
#include <span>

enum class ControlKind {
    PushButton,
    Edit,
    IpAddress,
    Label,
    GroupBox,
    ListBox,
    Icon,
    ListView, // a report view: columns, rows, sortable by a column
    CheckBox,
    SpinEdit, // a whole number within the range its CSpinButtonCtrl sets
};

namespace ControlStyle {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Disabled = 1u << 0;
inline constexpr std::uint32_t Password = 1u << 1;  // edit shows a mask per character
inline constexpr std::uint32_t Multiline = 1u << 2; // button caption may wrap
inline constexpr std::uint32_t CenterVertically = 1u << 3;
inline constexpr std::uint32_t DefaultButton = 1u << 4;
inline constexpr std::uint32_t GrowRight = 1u << 5; // the width follows the window's
inline constexpr std::uint32_t GrowDown = 1u << 6;  // the height follows the window's
inline constexpr std::uint32_t MoveRight = 1u << 7; // keeps its distance to the right edge
inline constexpr std::uint32_t MoveDown = 1u << 8;  // keeps its distance to the bottom edge

inline constexpr std::uint32_t CheckBoxes = 1u << 12; // a report view's rows can be ticked
} // namespace ControlStyle

struct ControlTemplate {
    int id;           // 0 or negative for static controls without an id
    const char* name; // the IDC_ name, used as the widget's objectName
    ControlKind kind;
    const char* text; // caption, label text or icon resource name
    int x, y, cx, cy; // dialog units
    std::uint32_t style;
    const char* accessibleName; // what a screen reader announces
};

// What Enter and Escape do where no push button or Enter route takes the key.
enum class DialogKeys {
    EndDialog, // Enter is OK and Escape is Cancel: a box the engineer reads and closes
    KeepOpen,  // neither ends the window; only a close request does
};

// Enter in the control `from` presses the button `presses` while that button is enabled.
struct EnterKeyRoute {
    int from;
    int presses;
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontName;
    int pointSize;
    int cx, cy; // client size in dialog units
    std::span<const ControlTemplate> controls;
    DialogKeys keys;
    std::span<const EnterKeyRoute> enterRoutes;
};
