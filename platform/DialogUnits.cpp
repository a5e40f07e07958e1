/*
 * Converts dialog units to pixels and moves or stretches a control's rectangle as its window
 * grows. BaseUnitsOf measures the font DialogFont gives, and DialogUnitsToPixels scales by that
 * measure, so text and layout keep their proportions.
 */
#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <cmath>

namespace {

int MulDiv(int value, int numerator, int denominator) {
    // Half the denominator rounds non-negative values to nearest: 7 units at base 6 give (42 + 2)
    // / 4 = 11.
    return (value * numerator + denominator / 2) / denominator;
}

int AverageCharWidth(const QFontMetrics& metrics) {
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(alphabet) + 26) / 52;
}

} // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate, double scale) {
    QFont font(QString::fromUtf8(dialogTemplate.fontName));
    font.setPointSizeF(dialogTemplate.pointSize * scale);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    return {AverageCharWidth(metrics), metrics.height()};
}

QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base) {
    return QRect(MulDiv(units.x(), base.x, 4), MulDiv(units.y(), base.y, 8),
                 MulDiv(units.width(), base.x, 4), MulDiv(units.height(), base.y, 8));
}

QRect AnchoredRect(const QRect& placed, std::uint32_t style, QSize grown) {
    using namespace ControlStyle;
    QRect rect = placed;
    if (style & MoveRight)
        rect.translate(grown.width(), 0);
    // With SplitDown, 11 added pixels split into 5 and 6: MoveDown shifts by 5 and GrowDown then
    // adds 6, so the bottom edge still moves by 11.
    const int upperShare = (style & SplitDown) ? grown.height() / 2 : grown.height();
    if (style & MoveDown)
        rect.translate(0, upperShare);
    if (style & GrowRight)
        rect.setWidth(rect.width() + grown.width());
    if (style & GrowDown)
        rect.setHeight(rect.height() +
                       ((style & MoveDown) ? grown.height() - upperShare : upperShare));
    return rect;
}
