#include "DocumentRow.h"

#include "ResultSet.h"

DocumentRow DocumentRow::fromResult(const ResultSet &rows, int row)
{
    const auto v = [&rows, row](const char *column) {
        const int index = rows.columnIndex(QString::fromLatin1(column));
        return index < 0 ? QVariant() : rows.value(row, index);
    };
    DocumentRow d;
    d.rqId = v("rq_id").toInt();
    d.dateOf = v("rq_dateof").toDateTime();
    d.officeCode = v("rq_ptoid").toString();
    d.fileGuid = v("rq_fileguid").toString();
    d.docGuid = v("rq_docguid").toString();
    d.remark = v("rq_remark").toString();
    d.regNo = v("rq_regno").toString();
    d.appNo = v("rq_appno").toString();
    d.status = v("rq_status").toInt();
    d.declarationType = v("dcl_type_new").toString();
    d.updated = v("rq_update").toDateTime();
    d.goodsCount = v("rq_g05").toInt();
    d.registered = v("rq_datereg").toDateTime();
    d.approved = v("rq_dateapp").toDateTime();
    d.lnp = v("rq_lnp").toString();
    d.type = v("rq_type").toString();
    return d;
}

QVariant DocumentRow::value(const QString &column) const
{
    const auto date = [](const QDateTime &t) { return t.isValid() ? QVariant(t) : QVariant(); };
    if (column == QLatin1String("rq_id"))
        return rqId;
    if (column == QLatin1String("rq_dateof"))
        return date(dateOf);
    if (column == QLatin1String("rq_ptoid"))
        return officeCode;
    if (column == QLatin1String("rq_fileguid"))
        return fileGuid;
    if (column == QLatin1String("rq_docguid"))
        return docGuid;
    if (column == QLatin1String("rq_remark"))
        return remark;
    if (column == QLatin1String("rq_regno"))
        return regNo;
    if (column == QLatin1String("rq_appno"))
        return appNo;
    if (column == QLatin1String("rq_status"))
        return status;
    if (column == QLatin1String("dcl_type_new"))
        return declarationType;
    if (column == QLatin1String("rq_update"))
        return date(updated);
    if (column == QLatin1String("rq_g05"))
        return goodsCount;
    if (column == QLatin1String("rq_datereg"))
        return date(registered);
    if (column == QLatin1String("rq_dateapp"))
        return date(approved);
    if (column == QLatin1String("rq_lnp"))
        return lnp;
    if (column == QLatin1String("rq_type"))
        return type;
    return {};
}
