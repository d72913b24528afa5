/*
 * Chooses the colours a list row is drawn with. forRow picks the stored background or text colour
 * by the row's parity. Where a row has no stored text colour, it checks whether the palette's text
 * stands out from that background, and falls back to black or white when it does not. Contrast
 * comes from each colour's relative luminance.
 */
#include "RowColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtMath>

namespace {

double luminance(const QColor &c)
{
    // Linearises one sRGB channel given in 0..1. Very dark values scale linearly, and the rest
    // follow the 2.4 power curve; for example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

QVariant RowColors::forRow(int row, int role) const
{
    const bool even = row % 2 == 0;
    const QColor &background = even ? evenBackground : oddBackground;
    QColor c;
    if (role == Qt::BackgroundRole)
        c = background;
    else if (role == Qt::ForegroundRole)
        c = readableText(background, even ? evenText : oddText, QGuiApplication::palette().color(QPalette::Text));
    return c.isValid() ? QVariant(c) : QVariant();
}

double RowColors::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The order of a and b does not matter. White over black gives (1 + 0.05) / (0 + 0.05) = 21,
    // and two equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor RowColors::readableText(const QColor &background, const QColor &stored, const QColor &paletteText)
{
    // An invalid stored colour returned here becomes an empty QVariant in forRow, so the view
    // draws the palette's own text.
    if (stored.isValid() || !background.isValid() || contrast(background, paletteText) >= minimumContrast)
        return stored;
    const QColor black(Qt::black), white(Qt::white);
    return contrast(background, black) >= contrast(background, white) ? black : white;
}
