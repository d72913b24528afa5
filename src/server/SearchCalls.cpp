/*
 * Runs the two operator searches against the server's procedures and copies each answer row into a
 * plain struct. Preliminary-information columns are read by position, vehicle columns by name.
 */
#include "SearchCalls.h"

#include "Session.h"

QList<EpiRow> SearchCalls::getEpiNew(const QString &typed)
{
    ZotraParams params = m_session.credentials();
    // The % prefix makes the pattern match numbers that end with the typed text.
    params.append({QStringLiteral("param3"), fieldText(QStringLiteral("%") + typed, SessionFields::epiNumber)});
    ResultSet r = m_session.connection.open(QStringLiteral("call e3_getEpiNew(:param1, :param2, :param3);"), params);
    QList<EpiRow> rows;
    for (r.first(); !r.eof(); r.next())
        rows.append({r.asString(0), r.asString(1), r.asString(2), r.asString(3), r.asBytes(4)});
    return rows;
}

QList<VehicleRow> SearchCalls::searchCar(const QString &numberCar)
{
    ResultSet r = m_session.connection.open(QStringLiteral("call en_getCstmByParameters_v2(:p1);"),
                                            {{QStringLiteral("p1"), fieldText(numberCar, SessionFields::vehicleNumber)}});
    QList<VehicleRow> rows;
    for (r.first(); !r.eof(); r.next())
        rows.append({r.asDateTime(QStringLiteral("rq_datereg")), r.asString(QStringLiteral("rq_regno")),
                     r.asDateTime(QStringLiteral("rq_dateapp")), r.asString(QStringLiteral("add_cmr")),
                     r.asString(QStringLiteral("add_transport")), r.asInt(QStringLiteral("b_id")),
                     r.asInt(QStringLiteral("rq_status"))});
    return rows;
}
