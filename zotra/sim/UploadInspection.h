#pragma once
#include "document/DocumentDefaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Why customs refuse to take an upload: the reason of a rejection notice and the one entry of
// its control log.
struct Rejection {
    QString code;
    QString text;
    QString section; // box of the document the entry concerns
    QString field;
};

// The first look customs take at an upload: archive, XML, envelope, kind and signature.
struct Intake {
    bool accepted() const { return rejection.code.isEmpty(); }

    Rejection rejection;
    QString kind;         // the kind as the client recognises it; "REV" for a revocation request
    QString envelopeRoot; // local name of the upload's root element
    QString documentId;   // the identifier the signature covers
    QString revokedDocId; // REV: server identifier of the document to revoke
    bool isSigned = false;
    QString signerSerial;
};

// Rejection codes of the intake.
namespace RejectionCode {
inline const QString archive = QStringLiteral("101");
inline const QString xml = QStringLiteral("102");
inline const QString kind = QStringLiteral("103");
inline const QString envelope = QStringLiteral("104");
inline const QString unsigned_ = QStringLiteral("105");
inline const QString signature = QStringLiteral("106");
inline const QString signer = QStringLiteral("107");
} // namespace RejectionCode

// archive is the stored upload (a one-entry ZIP); rqType the kind the upload declared;
// registeredKeySerial the key serial the server issued to the sender (empty: not checked).
// Preliminary information may come unsigned (the client lets the user decide); when it is
// signed, the signature must hold like any other. A document larger than maxSize is refused.
Intake inspectUpload(const QByteArray &archive, const QString &rqType, const QString &registeredKeySerial,
                     const QDateTime &now = QDateTime::currentDateTime(), qint64 maxSize = defaultMaxDocumentSize);
