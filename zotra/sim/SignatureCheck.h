#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// What customs learn from the signature of an uploaded document.
struct SignatureCheck {
    bool present = false;     // the document holds a ds:Signature at all
    bool valid = false;       // it verifies, covers signedId and its certificate is in force
    QString failure;          // why not, in Russian; empty when valid
    QString keyName;          // KeyName of the signature (the signer's key serial)
    QString certSerialNumber; // SERIALNUMBER of the certificate's subject
};

// Verifies the one enveloped signature over the element whose ID or Id is signedId, with the
// certificate carried in the signature itself. Only the algorithms of the reference signing
// components are accepted (exclusive c14n, ECDSA P-256 with SHA-256, SHA-256 digest), the
// reference must be "#signedId" and the signature must be a child of that element, so that a
// valid signature cannot be moved over other content.
SignatureCheck checkSignature(const QByteArray &xml, const QString &signedId,
                              const QDateTime &now = QDateTime::currentDateTime());
