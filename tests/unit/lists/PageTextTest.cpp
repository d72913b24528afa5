/*
 * Checks the captions and button states PageText derives from a page's skip and row count, with
 * pages of 50 documents. It also checks the fixed reset caption, the hints and the pending-page
 * text.
 */
#include "lists/PageText.h"

#include <gtest/gtest.h>

namespace {

struct PagingCase {
    int skip;
    int rows;
    const char *pageText;
    const char *prevText;
    const char *nextText;
    bool prev, reset, next;
};

// Worked case: skip 50 with 50 rows shows 51 to 100, offers 1 .. 50 back and 101 .. 150 ahead, and
// enables all three buttons. A short page, such as 12 rows at skip 100, switches to the
// all-documents text with its count and disables next.
const PagingCase pagingCases[] = {
    {0, 37, "Показаны: все документы (37)", "1 .. 50", "51 .. 100", false, false, false},
    {50, 50, "Показаны: с 51 по 100", "1 .. 50", "101 .. 150", true, true, true},
    {100, 12, "Показаны: все документы (12)", "51 .. 100", "151 .. 200", true, true, false},
    {0, 50, "Показаны: с 1 по 50", "1 .. 50", "51 .. 100", false, false, true},
    {0, 0, "Показаны: все документы (0)", "1 .. 50", "51 .. 100", false, false, false},
    // A page longer than 50 rows is counted as full, but only exactly 50 allows going on.
    {0, 51, "Показаны: с 1 по 50", "1 .. 50", "51 .. 100", false, false, false},
};

class PagingTest : public ::testing::TestWithParam<PagingCase>
{
};

TEST_P(PagingTest, TextsAndButtons)
{
    const PagingCase &c = GetParam();
    const PageText::PagingState s = PageText::pagingState(c.skip, c.rows);
    EXPECT_EQ(s.pageText, QString::fromUtf8(c.pageText));
    EXPECT_EQ(s.prevText, QString::fromUtf8(c.prevText));
    EXPECT_EQ(s.nextText, QString::fromUtf8(c.nextText));
    EXPECT_EQ(s.prevEnabled, c.prev);
    EXPECT_EQ(s.resetEnabled, c.reset);
    EXPECT_EQ(s.nextEnabled, c.next);
}

INSTANTIATE_TEST_SUITE_P(Pages, PagingTest, ::testing::ValuesIn(pagingCases));

TEST(PageTextTest, CaptionsHintsAndPendingText)
{
    EXPECT_EQ(PageText::resetText(), QStringLiteral("В начало"));
    EXPECT_EQ(PageText::prevHint(), QStringLiteral("Предыдущие 50 документов"));
    EXPECT_EQ(PageText::resetHint(), QStringLiteral("Первые 50 документов"));
    EXPECT_EQ(PageText::nextHint(), QStringLiteral("Следующие 50 документов"));
    // pendingPageText starts at the skip itself, giving 100 .. 150 for 100, whereas the prev and
    // next texts start one past their first skipped row.
    EXPECT_EQ(PageText::pendingPageText(100), QStringLiteral("100 .. 150"));
}

} // namespace
