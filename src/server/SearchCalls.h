#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class Session;

// Preliminary information found by its unique number (e3_getEpiNew, columns by position).
struct EpiRow {
    QString fileBase;
    QString number;
    QString senderName;
    QString senderCode;
    QByteArray archive; // ZIP
};

// A released vehicle found by its number (rq_datereg, rq_regno, rq_dateapp, add_cmr,
// add_transport, b_id, rq_status).
struct VehicleRow {
    QDateTime dateReg;
    QString regNo;
    QDateTime dateApp;
    QString cmr;
    QString transport;
    int permissionFileId = 0; // b_id
    int status = 0;
};

// The searches of the customs enterprise's operators.
class SearchCalls
{
public:
    explicit SearchCalls(Session &session) : m_session(session) {}

    // Preliminary information whose unique number ends with the typed characters.
    QList<EpiRow> getEpiNew(const QString &typed);
    QList<VehicleRow> searchCar(const QString &numberCar);

private:
    Session &m_session;
};
