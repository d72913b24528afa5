#pragma once
#include "DocumentGridLayout.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

// Draws a band's cell of a document grid: its columns in one or two stacked rows, the lower
// row of the middle band in bold, with the row style the model gives.
class TDocumentGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TDocumentGridDelegate(QList<TGridBand> bands, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QList<TGridBand> m_bands;
};

// The column captions of a banded grid, laid out as the cells below them.
class TBandedHeader : public QHeaderView
{
    Q_OBJECT
public:
    TBandedHeader(QList<TGridBand> bands, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QList<TGridBand> m_bands;
};
