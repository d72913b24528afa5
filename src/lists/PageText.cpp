/*
 * Builds the captions and enabled states of a document list's paging controls from the number of
 * rows skipped and the number of rows read. The next button is enabled only for a full page, and
 * the previous and reset buttons only after the first page.
 */
#include "PageText.h"

namespace PageText {

namespace {
QString range(int from, int to)
{
    return QString::number(from) + QStringLiteral(" .. ") + QString::number(to);
}

QString hint(const QString &prefix)
{
    return prefix + QString::number(pageSize) + QStringLiteral(" документов");
}
} // namespace

PagingState pagingState(int skip, int rows)
{
    PagingState s;
    // A full page may be followed by more; anything shorter is the last one.
    if (rows >= pageSize)
        s.pageText = QStringLiteral("Показаны: с ") + QString::number(skip + 1) + QStringLiteral(" по ")
                     + QString::number(skip + pageSize);
    else
        s.pageText = QStringLiteral("Показаны: все документы (") + QString::number(rows) + QLatin1Char(')');
    // Example: at skip 50, next reads "101 .. 150" and previous reads "1 .. 50". At skip 0,
    // previous still reads "1 .. 50" but is disabled.
    s.nextText = range(skip + pageSize + 1, skip + 2 * pageSize);
    s.prevText = skip <= 0 ? range(1, pageSize) : range(skip - pageSize + 1, skip);
    s.nextEnabled = rows == pageSize;
    s.prevEnabled = skip > 0;
    s.resetEnabled = skip > 0;
    return s;
}

QString pendingPageText(int skip)
{
    // The range starts at skip itself, whereas pagingState's texts start at skip + 1.
    return range(skip, skip + pageSize);
}

QString resetText() { return QStringLiteral("В начало"); }
QString prevHint() { return hint(QStringLiteral("Предыдущие ")); }
QString resetHint() { return hint(QStringLiteral("Первые ")); }
QString nextHint() { return hint(QStringLiteral("Следующие ")); }

} // namespace PageText
