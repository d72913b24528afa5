/*
 * Turns a document row into the JSON object the agent writes, using the list's column names as
 * keys and placing the status name beside the numeric status.
 */
#include "DocumentJson.h"

#include "server/DocumentRow.h"

namespace {

QJsonValue time(const QDateTime &t)
{
    // An invalid time becomes JSON null rather than an empty string.
    return t.isValid() ? QJsonValue(t.toString(Qt::ISODate)) : QJsonValue();
}

} // namespace

QJsonObject documentJson(const DocumentRow &row, const QString &statusName)
{
    return {{QStringLiteral("rq_id"), row.rqId},
            {QStringLiteral("rq_fileguid"), row.fileGuid},
            {QStringLiteral("rq_remark"), row.remark},
            {QStringLiteral("dcl_type_new"), row.declarationType},
            {QStringLiteral("rq_status"), row.status},
            {QStringLiteral("status_name"), statusName},
            {QStringLiteral("rq_update"), time(row.updated)},
            {QStringLiteral("rq_dateof"), time(row.dateOf)},
            {QStringLiteral("rq_ptoid"), row.officeCode},
            {QStringLiteral("rq_regno"), row.regNo},
            {QStringLiteral("rq_appno"), row.appNo},
            {QStringLiteral("rq_g05"), row.goodsCount}};
}
