/*
 * Lookups over a notice view's field list, which is kept in the window's order.
 */
#include "NoticeView.h"

const NoticeField *NoticeView::field(const QString &id) const
{
    // A linear scan; when two fields share an id, the first one wins.
    for (const NoticeField &f : fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

QString NoticeView::value(const QString &id) const
{
    const NoticeField *f = field(id);
    return f ? f->value : QString();
}

QStringList NoticeView::hidden() const
{
    QStringList ids;
    for (const NoticeField &f : fields)
        if (f.hidden)
            ids.append(f.id);
    return ids;
}
