#pragma once
#include "server/DocumentRow.h"

#include <QList>

namespace ListSelection {

// The row to select once a list page was read again: the row of the document selected
// before (selectedRqId, 0 for none) while it is still on the page, else the first row;
// -1 for an empty page.
int rowAfterRefresh(const QList<DocumentRow> &rows, int selectedRqId);

} // namespace ListSelection
