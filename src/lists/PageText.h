#pragma once
#include <QString>

// Paging of a document list: pages of a fixed 50 rows, addressed by the number of rows
// skipped before the page.
namespace PageText {

constexpr int pageSize = 50;

// What the page text and the three paging buttons show for a page.
struct PagingState {
    QString pageText; // "Показаны: ..."
    QString prevText; // prevPageButton
    QString nextText; // nextPageButton
    bool prevEnabled = false;
    bool resetEnabled = false;
    bool nextEnabled = false;
};

// skip: rows skipped before the page; rows: rows the page holds.
PagingState pagingState(int skip, int rows);

// The page text shown between a page click and the refresh that replaces it.
QString pendingPageText(int skip);

// Fixed captions and hints of the paging buttons.
QString resetText();
QString prevHint();
QString resetHint();
QString nextHint();

} // namespace PageText
