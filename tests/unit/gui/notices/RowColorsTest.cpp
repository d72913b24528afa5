// Row colours stay readable whatever the palette: text without a colour of its own follows the
// palette where that reads well over the row's background, and turns black or white where not.
#include "DarkPalette.h"
#include "gui/notices/RowColors.h"

#include <gtest/gtest.h>

namespace {

const QColor white(Qt::white), black(Qt::black), lightGrey(0xEF, 0xEF, 0xEF), navy(0, 0, 128);
const QColor lightText(230, 230, 230), red(Qt::red);

TEST(RowColors, ContrastRatio)
{
    EXPECT_DOUBLE_EQ(RowColors::contrast(black, white), 21.0);
    EXPECT_DOUBLE_EQ(RowColors::contrast(white, black), 21.0);
    EXPECT_DOUBLE_EQ(RowColors::contrast(navy, navy), 1.0);
    EXPECT_NEAR(RowColors::contrast(white, QColor(0x77, 0x77, 0x77)), 4.48, 0.01);
}

TEST(RowColors, TextFollowsThePaletteWhereItReadsWell)
{
    const struct {
        const char *what;
        QColor background, stored, palette, shown; // shown invalid: the palette's own text
    } cases[] = {
        {"light palette over white rows", white, {}, black, {}},
        {"dark palette over white rows", white, {}, lightText, black},
        {"dark palette over light grey rows", lightGrey, {}, lightText, black},
        {"light palette over navy rows", navy, {}, black, white},
        {"dark palette over navy rows", navy, {}, lightText, {}},
        {"no background of its own", {}, {}, lightText, {}},
        {"the user's own text colour", white, red, lightText, red},
    };
    for (const auto &c : cases) {
        const QColor shown = RowColors::readableText(c.background, c.stored, c.palette);
        EXPECT_EQ(shown, c.shown) << c.what;
        if (!c.stored.isValid() && c.background.isValid()) {
            EXPECT_GE(RowColors::contrast(c.background, shown.isValid() ? shown : c.palette), RowColors::minimumContrast)
                << c.what;
        }
    }
}

// The default rows (white and light grey behind the system's text colour) on a dark desktop.
TEST(RowColors, DefaultRowsReadOnADarkPalette)
{
    const RowColors defaults {white, {}, lightGrey, {}};
    const DarkPalette dark;
    for (int row : {0, 1}) {
        const QColor background = defaults.forRow(row, Qt::BackgroundRole).value<QColor>();
        const QVariant text = defaults.forRow(row, Qt::ForegroundRole);
        ASSERT_TRUE(text.isValid()) << row;
        EXPECT_GE(RowColors::contrast(background, text.value<QColor>()), RowColors::minimumContrast) << row;
    }
    EXPECT_FALSE(defaults.forRow(0, Qt::DisplayRole).isValid());
}

} // namespace
