/*
 * Builds one fixed set of notice facts for a single declaration, request 42, with a sample
 * rejection. The caller picks only the envelope root, which defaults to "DT".
 */
#pragma once
// One declaration's facts as the simulator's notices carry them, for tests and fuzz seeds.
#include "NoticeBuilders.h"

inline NoticeFacts sampleNoticeFacts(const QString &envelopeRoot = QStringLiteral("DT"))
{
    NoticeFacts f;
    f.rqId = 42;
    f.fileGuid = QStringLiteral("G");
    f.docId = QStringLiteral("DOC-42");
    f.kind = QStringLiteral("ЭГТД");
    f.envelopeRoot = envelopeRoot;
    f.outgoingNumber = QStringLiteral("ИСХ-1");
    f.office = QStringLiteral("06611");
    // The notice time is 10:20:30, later on the same day as the registration at 09:15, so the
    // registration comes before the notice.
    f.now = QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30));
    f.registrationNumber = QStringLiteral("06611/050326/0000042");
    f.registrationDate = QDateTime(QDate(2026, 3, 5), QTime(9, 15, 0));
    // The rejection carries four texts, which are stored exactly as given.
    f.rejection = {QStringLiteral("0103"), QStringLiteral("Документ не подписан"), QStringLiteral("Подпись"),
                   QStringLiteral("Signature")};
    return f;
}
