#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class ResultSet;

// One row of a document list page (en3_getrqlist, en2_getarchive). The archive has no
// rq_datereg, rq_dateapp, rq_lnp and rq_type: those stay empty there.
struct DocumentRow {
    int rqId = 0;            // rq_id
    QDateTime dateOf;        // rq_dateof
    QString officeCode;      // rq_ptoid
    QString fileGuid;        // rq_fileguid
    QString docGuid;         // rq_docguid
    QString remark;          // rq_remark: the outgoing number
    QString regNo;           // rq_regno
    QString appNo;           // rq_appno
    int status = 0;          // rq_status
    QString declarationType; // dcl_type_new
    QDateTime updated;       // rq_update
    int goodsCount = 0;      // rq_g05
    QDateTime registered;    // rq_datereg: null until registered
    QDateTime approved;      // rq_dateapp: null until approved
    QString lnp;             // rq_lnp
    QString type;            // rq_type

    // The row of a list answer; columns the answer lacks stay empty.
    static DocumentRow fromResult(const ResultSet &rows, int row);

    // A column by its result name, as the grids address them; null for an unset date or an
    // unknown name.
    QVariant value(const QString &column) const;
};
