// Dialog units to pixels, and where a control goes as its window grows. The window and the
// checks of the templates' layout share these rules.
#pragma once

#include "platform/DialogTemplate.h"

#include <QFont>
#include <QRect>
#include <QSize>

// A quarter of the dialog font's average character width, an eighth of its height.
struct DialogBaseUnits {
    int x = 0; // pixels per 4 dialog units across
    int y = 0; // pixels per 8 dialog units down
};

QFont DialogFont(const DialogTemplate& dialogTemplate, double scale = 1.0);
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base);

// A control that grows with the window and also keeps its distance to the right edge would
// leave the window: the two anchors exclude each other, across as down, unless the added
// height is split.
constexpr bool HasConsistentAnchors(std::uint32_t style) {
    using namespace ControlStyle;
    return (style & (GrowRight | MoveRight)) != (GrowRight | MoveRight) &&
           ((style & (GrowDown | MoveDown)) != (GrowDown | MoveDown) || (style & SplitDown) != 0);
}
constexpr bool HasAnyAnchor(std::uint32_t style) {
    using namespace ControlStyle;
    return (style & (GrowRight | GrowDown | MoveRight | MoveDown)) != 0;
}

// Where a control placed at `placed` in a window of its template's size goes once the window
// is `grown` larger.
QRect AnchoredRect(const QRect& placed, std::uint32_t style, QSize grown);
