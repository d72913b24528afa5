/*
 * Chooses which row to reselect after a page reload, keeping the earlier document if it is still
 * present.
 */
#include "ListSelection.h"

namespace ListSelection {

int rowAfterRefresh(const QList<DocumentRow> &rows, int selectedRqId)
{
    if (rows.isEmpty())
        return -1;
    if (selectedRqId != 0)
        for (int row = 0; row < rows.size(); ++row)
            if (rows.at(row).rqId == selectedRqId)
                return row;
    return 0;
}

} // namespace ListSelection
