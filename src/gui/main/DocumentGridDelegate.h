#pragma once
#include "gui/main/DocumentGridLayout.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

// Draws a band's cell of a document grid (a DocumentListModel's): its columns in one or two
// stacked rows, the lower row of the middle band in bold, with the row style the model gives.
class DocumentGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The column captions of a banded grid, laid out as the cells below them.
class BandedHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit BandedHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    const QList<GridBand> &bands() const;
};
