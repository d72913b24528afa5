/*
 * Runs the guarantee dialog's searches on the caller's connection. Each public function builds one
 * statement and a parameter map, then hands both to run, which prepares, binds, executes and calls
 * a row callback for every fetched row. The callbacks read the current row of the same QSqlQuery
 * by column name and append one ContractLine or VehicleRow each, passing dates through dateTimeOf.
 * A failure to prepare, execute or fetch becomes a LocalDatabaseError, so a caller gets either the
 * whole list or an exception.
 */
#include "GuaranteeSearch.h"

#include "LocalDatabaseError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>

namespace GuaranteeSearch {
namespace {

// The keys of params are bare names and a colon is put before each when binding, so "ctNum" binds
// the placeholder :ctNum in sql. onRow is called while the query sits on a row, and it must read
// that row through the same query object.
void run(QSqlQuery &query, const QString &sql, const QVariantMap &params, const std::function<void()> &onRow)
{
    // Forward-only lets the driver drop rows already read, since run only ever moves on with next.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw LocalDatabaseError(query.lastError().text());
    for (auto it = params.begin(); it != params.end(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw LocalDatabaseError(query.lastError().text());
    while (query.next())
        onRow();
    // The driver reports a refused parameter only when the first row is fetched.
    if (query.lastError().isValid())
        throw LocalDatabaseError(query.lastError().text());
}

// A DATE column arrives as a QDate and becomes midnight of that day. A NULL becomes the null
// QDateTime, which is not valid, so policyExpired treats it as a row with no end date.
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// A NULL column reads as an empty string.
QString text(const QSqlQuery &q, const char *field)
{
    return q.value(QString::fromLatin1(field)).toString();
}

// Both vehicle searches share this reader. Fields are taken by name, so a statement must select at
// least these eight PA_ columns; carrierVehicles selects all of them with *.
QList<VehicleRow> vehicles(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QList<VehicleRow> rows;
    QSqlQuery q(db);
    run(q, sql, params, [&] {
        rows.append({text(q, "PA_GUID"), text(q, "PA_REGNO"), text(q, "PA_MARK"), text(q, "PA_VIN"),
                     text(q, "PA_INSNAME"), text(q, "PA_INSFORM"), dateTimeOf(q.value(QStringLiteral("PA_INSDATEOFF"))),
                     q.value(QStringLiteral("PA_INSLIMIT")).toInt()});
    });
    return rows;
}

} // namespace

QList<ContractLine> findContracts(const QSqlDatabase &db, const QString &search, int contractType,
                                  const QString &typeList, const QDateTime &now)
{
    // The type list is the one part pasted into the statement: it must be integers only.
    static const QRegularExpression integers(QStringLiteral("^\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*$"));
    // The pattern must match the whole string. "3, 6,7" passes, while an empty list, a trailing
    // comma or any other character throws before the statement is built.
    if (!integers.match(typeList).hasMatch())
        throw LocalDatabaseError(QStringLiteral("Недопустимый список типов договоров: ") + typeList);
    const QString sql =
        QStringLiteral("select * from T_GCONTRACTS inner join T_GCUSTOMERS on (PCT_GUID = PC_CTGUID) where "
                       "((upper(PCT_NOMER) like cast(:ctNum as varchar(256))) "
                       "or (upper(PC_NAME) like cast(:csName as varchar(256))) "
                       "or (upper(PC_UNN) like cast(:csUnp as varchar(256)))) "
                       "and (PCT_DATEOU >= :dateOff) and (PCT_STATUS = 0) and (T_GCUSTOMERS.PC_STATUS is null or "
                       "T_GCUSTOMERS.PC_STATUS=0) and (PCT_TYPE = :ctType1 or PCT_TYPE in (")
        + typeList + QStringLiteral("))");
    // Number and name match anywhere and in any case, because both the column and the text are
    // upper-cased. The taxpayer pattern is the text as typed with only a trailing %, so "19"
    // matches "190…" but not "x19".
    const QString contains = QLatin1Char('%') + search.toUpper() + QLatin1Char('%');
    QList<ContractLine> lines;
    QSqlQuery q(db);
    // dateOff binds now, so only contracts whose PCT_DATEOU is not before now are listed. The
    // inner join yields one line for each customer row joined to a contract.
    run(q, sql,
        {{QStringLiteral("ctNum"), contains},
         {QStringLiteral("csName"), contains},
         {QStringLiteral("csUnp"), search + QLatin1Char('%')},
         {QStringLiteral("dateOff"), now},
         {QStringLiteral("ctType1"), contractType}},
        [&] {
            lines.append({text(q, "PCT_GUID"), text(q, "PC_GUID"), text(q, "PCT_NOMER"),
                          dateTimeOf(q.value(QStringLiteral("PCT_DATEIN"))), text(q, "PC_UNN"), text(q, "PC_NAME"),
                          q.value(QStringLiteral("PCT_SUMM")).toInt(), text(q, "PCT_AREA")});
        });
    return lines;
}

QList<VehicleRow> carrierVehicles(const QSqlDatabase &db, const QString &contractGuid, const QString &carrierGuid)
{
    return vehicles(db,
                    QStringLiteral("select * from T_GAMTS\nwhere PA_CTGUID = :param1\nand PA_CSGUID = :param2\n"
                                   "and PA_STATUS = 0"),
                    {{QStringLiteral("param1"), contractGuid}, {QStringLiteral("param2"), carrierGuid}});
}

QList<VehicleRow> findVehicles(const QSqlDatabase &db, const QString &contractGuid, int kind, const QString &search)
{
    return vehicles(db,
                    QStringLiteral("select PA_GUID, PA_REGNO, PA_MARK, PA_VIN,PA_INSNAME ,PA_INSFORM ,PA_INSDATEOFF,"
                                   "PA_INSLIMIT  \nfrom T_GAMTS\nwhere (PA_CTGUID = :contractId)\nand (PA_STATUS = 0)\n"
                                   "and (PA_REGNO like cast(:regNo as varchar(256)))\nand (PA_KIND = :amtsType)\norder by PA_REGNO"),
                    {{QStringLiteral("contractId"), contractGuid},
                     {QStringLiteral("regNo"), QLatin1Char('%') + search + QLatin1Char('%')},
                     {QStringLiteral("amtsType"), kind}});
}

// A null date is never valid, so it never counts as expired. Only the date part is compared, so a
// policy that ends today is not yet expired.
bool policyExpired(const QDateTime &insDateOff, const QDate &today)
{
    return insDateOff.isValid() && insDateOff.date() < today;
}

QString contractCountCaption(int count)
{
    return QStringLiteral("Поиск (найдено ") + QString::number(count) + QStringLiteral(" договоров)");
}

QString vehicleCountCaption(int count)
{
    return QStringLiteral("Поиск (найдено ") + QString::number(count) + QStringLiteral(" трасп. средств)");
}

} // namespace GuaranteeSearch
