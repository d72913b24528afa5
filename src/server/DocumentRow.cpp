#include "DocumentRow.h"

#include "ResultSet.h"

#include <variant>

namespace {

using Member = std::variant<int DocumentRow::*, QString DocumentRow::*, QDateTime DocumentRow::*>;

// Every list column and the field that holds it: the one place that reads and names them.
struct Field {
    const char *column;
    Member member;
};
const Field fields[] = {
    {"rq_id", &DocumentRow::rqId},
    {"rq_dateof", &DocumentRow::dateOf},
    {"rq_ptoid", &DocumentRow::officeCode},
    {"rq_fileguid", &DocumentRow::fileGuid},
    {"rq_docguid", &DocumentRow::docGuid},
    {"rq_remark", &DocumentRow::remark},
    {"rq_regno", &DocumentRow::regNo},
    {"rq_appno", &DocumentRow::appNo},
    {"rq_status", &DocumentRow::status},
    {"dcl_type_new", &DocumentRow::declarationType},
    {"rq_update", &DocumentRow::updated},
    {"rq_g05", &DocumentRow::goodsCount},
    {"rq_datereg", &DocumentRow::registered},
    {"rq_dateapp", &DocumentRow::approved},
    {"rq_lnp", &DocumentRow::lnp},
    {"rq_type", &DocumentRow::type},
};

QVariant shown(int v) { return v; }
QVariant shown(const QString &v) { return v; }
// An unset date is no value, as the server's NULL was.
QVariant shown(const QDateTime &v) { return v.isValid() ? QVariant(v) : QVariant(); }

} // namespace

DocumentRow DocumentRow::fromResult(const ResultSet &rows, int row)
{
    DocumentRow d;
    for (const Field &f : fields) {
        const int index = rows.columnIndex(QString::fromLatin1(f.column));
        if (index < 0)
            continue; // the archive's answer lacks some columns: they stay empty
        const QVariant &value = rows.value(row, index);
        std::visit([&](auto member) { d.*member = value.value<std::decay_t<decltype(d.*member)>>(); }, f.member);
    }
    return d;
}

QVariant DocumentRow::value(const QString &column) const
{
    for (const Field &f : fields)
        if (column == QLatin1String(f.column))
            return std::visit([this](auto member) { return shown(this->*member); }, f.member);
    return {};
}
