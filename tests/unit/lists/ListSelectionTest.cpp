/*
 * Checks ListSelection::rowAfterRefresh, which picks the row to select after a page is reloaded.
 * It returns the row holding the previously selected rqId if that id is still on the page,
 * otherwise row 0, and -1 when the page is empty.
 */
#include "lists/ListSelection.h"

#include <gtest/gtest.h>

namespace {

QList<DocumentRow> page(std::initializer_list<int> ids)
{
    QList<DocumentRow> rows;
    for (const int id : ids) {
        DocumentRow row;
        row.rqId = id;
        rows.append(row);
    }
    return rows;
}

struct SelectionCase {
    const char *name;
    QList<DocumentRow> rows;
    int selectedRqId;
    int expectedRow;
};

class ListSelectionTest : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(ListSelectionTest, KeepsTheDocumentWhileItIsOnThePage)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ(ListSelection::rowAfterRefresh(c.rows, c.selectedRqId), c.expectedRow);
}

// A selected rqId of 0 marks that nothing was chosen before, and it lands on row 0 just like an id
// that has left the page.
const SelectionCase selectionCases[] {
    {"StillOnThePageMovedDown", page({9, 7, 5, 3}), 5, 2},
    {"StillOnThePageFirstRow", page({5, 7}), 5, 0},
    {"StillOnThePageLastRow", page({9, 7, 5}), 5, 2},
    {"GoneFromThePage", page({9, 7, 3}), 5, 0},
    {"NothingSelectedBefore", page({9, 7}), 0, 0},
    {"EmptyPage", page({}), 5, -1},
    {"EmptyPageNothingSelected", page({}), 0, -1},
};

INSTANTIATE_TEST_SUITE_P(Rules, ListSelectionTest, ::testing::ValuesIn(selectionCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
