#pragma once
#include <QColor>
#include <QVariant>

// Colours of even and odd rows, as the main window's lists draw them; invalid colours leave
// the style's own.
struct RowColors
{
    QColor evenBackground;
    QColor evenText;
    QColor oddBackground;
    QColor oddText;

    // The colour of a row for Qt::BackgroundRole or Qt::ForegroundRole; null for other roles.
    QVariant forRow(int row, int role) const
    {
        const bool even = row % 2 == 0;
        const QColor &c = role == Qt::BackgroundRole ? (even ? evenBackground : oddBackground)
                          : role == Qt::ForegroundRole ? (even ? evenText : oddText)
                                                       : QColor();
        return c.isValid() ? QVariant(c) : QVariant();
    }
};
