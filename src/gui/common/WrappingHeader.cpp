/*
 * A horizontal header that wraps captions at word boundaries. Each section is kept at least as
 * wide as its widest word, and the header grows taller for the extra lines. install swaps it into
 * a table or tree view and copies over the old header's settings. When the section count, font or
 * style changes, or the header is shown, widenSections widens sections that are too narrow;
 * updateHeight tells the view when the header's height changes.
 */
#include "WrappingHeader.h"

#include <QEvent>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeView>

#include <climits>

WrappingHeader::WrappingHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::Alignment::fromInt(wrapping));
    connect(this, &QHeaderView::sectionCountChanged, this, &WrappingHeader::widenSections);
    connect(this, &QHeaderView::sectionResized, this, &WrappingHeader::updateHeight);
}

WrappingHeader *WrappingHeader::install(QTableView *view)
{
    auto *header = new WrappingHeader(view);
    // The new header replaces the view's own, so the old header's stretch setting is copied first.
    header->setStretchLastSection(view->horizontalHeader()->stretchLastSection());
    view->setHorizontalHeader(header);
    return header;
}

WrappingHeader *WrappingHeader::install(QTreeView *view)
{
    auto *header = new WrappingHeader(view);
    header->setStretchLastSection(view->header()->stretchLastSection());
    header->setSectionsMovable(view->header()->sectionsMovable());
    view->setHeader(header);
    return header;
}

QSize WrappingHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QSize oneLine = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    if (caption.isEmpty())
        return oneLine;
    const QFontMetrics metrics = fontMetrics();
    // What the style adds around the text: margins, a sort indicator.
    const int frame = qMax(0, oneLine.width() - metrics.horizontalAdvance(caption));
    int widestWord = 0;
    for (const QString &word : caption.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widestWord = qMax(widestWord, metrics.horizontalAdvance(word));
    // The text wraps within the section's current width less the frame, but never narrower than
    // the widest word, since a word cannot be broken.
    const int room = qMax(widestWord, sectionSize(logicalIndex) - frame);
    const int lines = metrics.boundingRect(QRect(0, 0, room, INT_MAX), wrapping, caption).height();
    // The width asked for is only the widest word plus the frame. The height adds what the wrapped
    // block needs beyond one line: for example, three lines of 15 pixels add 30.
    return {widestWord + frame, oneLine.height() + qMax(0, lines - metrics.height())};
}

void WrappingHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->textAlignment |= Qt::Alignment::fromInt(Qt::TextWordWrap);
}

void WrappingHeader::showEvent(QShowEvent *event)
{
    QHeaderView::showEvent(event);
    widenSections();
}

void WrappingHeader::changeEvent(QEvent *event)
{
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        widenSections();
}

void WrappingHeader::widenSections()
{
    for (int section = 0; section < count(); ++section) {
        const int needs = sectionSizeFromContents(section).width();
        // Sections are only widened, never narrowed, and hidden sections are left alone.
        if (!isSectionHidden(section) && sectionSize(section) < needs)
            resizeSection(section, needs);
    }
    updateHeight();
}

// Runs after each section resize. m_height keeps the last height, so geometriesChanged is emitted
// only when the wrapping actually changes the height, and only then does the view lay itself out
// again.
void WrappingHeader::updateHeight()
{
    // The height the header hints is kept until its captions change.
    if (count() > 0)
        headerDataChanged(orientation(), 0, count() - 1);
    const int height = sizeHint().height();
    if (height != m_height) {
        m_height = height;
        emit geometriesChanged();
    }
}
