#pragma once
#include <QColor>
#include <QVariant>

// Colours of even and odd rows, as the main window's lists draw them; invalid colours leave
// the style's own.
struct RowColors {
    QColor evenBackground;
    QColor evenText;
    QColor oddBackground;
    QColor oddText;

    // The colour of a row for Qt::BackgroundRole or Qt::ForegroundRole; null for other roles.
    // Text without a colour of its own follows the palette, unless the palette's text would not
    // stand out from the row's own background (a dark palette over the default white rows).
    QVariant forRow(int row, int role) const;

    // The contrast ratio of two colours (1 to 21) by their relative luminance.
    static double contrast(const QColor &a, const QColor &b);
    // The colour for text over background: stored where there is one; otherwise none (the
    // palette's text) when it reads well there, or black or white, whichever reads better.
    static QColor readableText(const QColor &background, const QColor &stored, const QColor &paletteText);

    // Text reads well from this contrast ratio on.
    static constexpr double minimumContrast = 4.5;
};
