#pragma once
#include <QHeaderView>

class QTableView;
class QTreeView;

// A horizontal grid header whose captions wrap between words: no section is narrower than the
// longest word of its caption (with the style's margins), and the header is as high as the
// caption that needs the most lines at the sections' current widths.
class WrappingHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit WrappingHeader(QWidget *parent = nullptr);

    // Puts a wrapping header in place of the view's own, keeping how its last section stretches.
    static WrappingHeader *install(QTableView *view);
    static WrappingHeader *install(QTreeView *view);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    // Wraps also where the model gives its captions an alignment of their own.
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int wrapping = Qt::AlignCenter | Qt::TextWordWrap;
    // Widens the sections narrower than their longest word, then follows the height.
    void widenSections();
    // Lets the view give the header the height its captions need now.
    void updateHeight();

    int m_height = -1;
};
