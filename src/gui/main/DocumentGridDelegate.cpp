/*
 * Paints the rows and the header of a banded document grid. Each column is a band; bandCells()
 * splits the band's rectangle into cells, and the delegate draws the model's BandTextsRole texts
 * into them while the header draws the field captions. Rows and header sections both get a height
 * of two text lines. A model that is not a DocumentListModel has no bands, so painting falls back
 * to the default.
 */
#include "DocumentGridDelegate.h"

#include "gui/main/DocumentListModel.h"

#include <QApplication>
#include <QPainter>

namespace {
using DocumentGridLayout::cellPadding;

const QList<GridBand> &bandsOf(const QAbstractItemModel *model)
{
    // The static empty list keeps the returned reference valid.
    static const QList<GridBand> none;
    const auto *documents = qobject_cast<const DocumentListModel *>(model);
    return documents ? documents->bands() : none;
}

int lineHeight(const QFont &font)
{
    // For example, a font 13 pixels high gives a 19-pixel line and a 38-pixel row.
    return QFontMetrics(font).height() + 2 * cellPadding;
}

void drawText(QPainter *painter, const QRect &cell, const GridField &field, const QString &text, const QFont &base)
{
    QFont font = base;
    font.setBold(field.bold);
    painter->setFont(font);
    // Padding is applied only horizontally; the text is centred vertically.
    const QRect r = cell.adjusted(cellPadding, 0, -cellPadding, 0);
    const int flags = int(field.alignment) | Qt::AlignVCenter | (field.wrap ? Qt::TextWordWrap : 0);
    // Wrapped fields are drawn in full; other fields are elided with "…" to the padded width.
    const QString shown = field.wrap ? text : QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width());
    painter->drawText(r, flags, shown);
}
} // namespace

void DocumentGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const QList<GridBand> &bands = bandsOf(index.model());
    // Columns past the bands, including those of any other model, use the default painting.
    if (index.column() >= bands.size())
        return QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant background = index.data(Qt::BackgroundRole);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // Selection takes precedence over the model's colours. Without a model colour, the palette's
    // base and text are used.
    painter->fillRect(option.rect, selected ? option.palette.highlight()
                                            : (background.isValid() ? QBrush(background.value<QColor>())
                                                                    : option.palette.base()));
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : (foreground.isValid() ? foreground.value<QColor>() : option.palette.text().color()));
    const QStringList texts = index.data(DocumentListModel::BandTextsRole).toStringList();
    const QList<GridCell> cells = DocumentGridLayout::bandCells(bands.at(index.column()), option.rect);
    // Texts and cells pair by position, because both follow the order bothRows, upperRow,
    // lowerRow. Bounding by both sizes keeps a mismatch in range.
    for (int i = 0; i < cells.size() && i < texts.size(); ++i)
        drawText(painter, cells[i].rect, *cells[i].field, texts[i], option.font);
    // Grid lines are drawn on the bottom and right edges of each cell.
    painter->setPen(option.palette.mid().color());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

QSize DocumentGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The height is two lines even for bands whose fields span both rows.
    size.setHeight(2 * lineHeight(option.font));
    return size;
}

BandedHeader::BandedHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

const QList<GridBand> &BandedHeader::bands() const
{
    return bandsOf(model());
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex >= bands().size())
        return QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().buttonText().color());
    for (const GridCell &cell : DocumentGridLayout::bandCells(bands().at(logicalIndex), rect)) {
        // Captions are drawn from a copy: plain, centred and unwrapped, whatever the field's own
        // style.
        GridField plain = *cell.field;
        plain.bold = false;
        plain.alignment = Qt::AlignHCenter;
        plain.wrap = false;
        drawText(painter, cell.rect, plain, cell.field->caption, font());
        // A border is drawn around each caption cell, then the text pen is restored for the next
        // caption.
        painter->setPen(palette().mid().color());
        painter->drawRect(cell.rect.adjusted(0, 0, -1, -1));
        painter->setPen(palette().buttonText().color());
    }
    painter->restore();
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The same height as the rows, so caption cells line up with the cells below them.
    size.setHeight(2 * lineHeight(font()));
    return size;
}
