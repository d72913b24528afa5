/*
 * Checks branchFromDepartment: codes starting 03 to 08 give branches 1 to 6 whatever follows. Any
 * other start, a lone digit, an empty code or a leading blank gives 0.
 */
#include "settings/DepartmentBranch.h"

#include <gtest/gtest.h>

namespace {

TEST(Branch, FromTheDepartmentCodePrefix)
{
    struct Case {
        const char *code;
        int branch;
    } cases[] = {
        {"03100", 1},
        {"04", 2},
        {"05123", 3},
        {"06611", 4},
        {"07", 5},
        {"08x", 6},
        {"09123", 0},
        {"02", 0},
        {"0", 0},
        {"", 0},
        {"3", 0},
        {" 05", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(branchFromDepartment(QString::fromUtf8(c.code)), c.branch) << c.code;
}

} // namespace
