/*
 * Checks the pure width arithmetic of DocumentGridLayout. bandCells splits one band's rectangle
 * among its visible fields by weight, while honouring each field's minimum. sectionWidths sizes
 * whole bands from their own widths and needs, and the last band takes the rest.
 */
#include "gui/main/DocumentGridLayout.h"

#include <gtest/gtest.h>

namespace {

// The weight is stored in the field's width member; minimum is the least width the cell may get.
GridField field(int weight, int minimum, bool hidden = false)
{
    GridField f;
    f.width = weight;
    f.minimum = minimum;
    f.hidden = hidden;
    return f;
}

// Lays the fields out as one band whose rectangle starts at x=10, so an offset rectangle must not
// change the widths.
QList<int> cellWidths(const QList<GridField> &fields, int width)
{
    GridBand band;
    band.bothRows = fields;
    QList<int> widths;
    for (const GridCell &cell : DocumentGridLayout::bandCells(band, QRect(10, 0, width, 40)))
        widths << cell.rect.width();
    return widths;
}

} // namespace

// Example for the fourth case: 35/240 of 450 is about 65, below 81, so that column takes 81. The
// other 369 is split 20:100:85, giving 36, 180 and 153.
TEST(DocumentGridLayout, ColumnsShareTheBandByWeightAboveTheirMinimums)
{
    struct Case {
        const char *what;
        QList<GridField> fields;
        int width;
        QList<int> widths;
    } cases[] = {
        {"no minimums: by weight", {field(80, 0), field(60, 0)}, 140, {80, 60}},
        {"a minimum above the share", {field(80, 0), field(20, 50)}, 100, {50, 50}},
        {"minimums below the shares change nothing", {field(80, 10), field(20, 10)}, 100, {80, 20}},
        {"the rest by weight among the others",
         {field(20, 0), field(100, 0), field(85, 0), field(35, 81)},
         450,
         {36, 180, 153, 81}},
        {"too little room: in proportion to the minimums", {field(90, 30), field(10, 70)}, 50, {15, 35}},
        {"a hidden column takes nothing", {field(50, 0), field(50, 0, true), field(50, 0)}, 100, {50, 50}},
    };
    for (const Case &c : cases) {
        const QList<int> widths = cellWidths(c.fields, c.width);
        EXPECT_EQ(widths, c.widths) << c.what;
        int sum = 0;
        for (int w : widths)
            sum += w;
        // Each case must hand out the whole band width, so no pixel is lost to rounding.
        EXPECT_EQ(sum, c.width) << c.what << ": the cells fill the band";
    }
}

TEST(DocumentGridLayout, SectionsGrowForTheirNeedsAndGiveBackForTheLastBand)
{
    // Case trace at 420: the bands grow to 140 (+20) and 240 (+140), which leaves 40 of the 80 the
    // last band needs. The missing 40 is taken back in the ratio 20:140, 5 and 35, giving 135,
    // 205, 80.
    const auto bands = [](int statusNeeds) {
        return QList<GridBand> {{120, {field(80, 90), field(60, 50)}, {}, {}},
                                {100, {field(85, statusNeeds)}, {}, {}},
                                {0, {field(70, 80)}, {}, {}}};
    };
    struct Case {
        const char *what;
        int statusNeeds, available;
        QList<int> widths;
    } cases[] = {
        {"room for everything", 240, 700, {140, 240, 320}},
        {"own widths are enough", 60, 700, {140, 100, 460}},
        {"the last band lacks 40: the grown bands give it back by growth", 240, 420, {135, 205, 80}},
        {"no room even at the own widths: the last band keeps its need", 240, 250, {120, 100, 80}},
    };
    // With 250 available the own widths 120+100 plus the last band's 80 come to 300, so the result
    // may exceed what is available.
    for (const Case &c : cases)
        EXPECT_EQ(DocumentGridLayout::sectionWidths(bands(c.statusNeeds), c.available), c.widths) << c.what;
}
