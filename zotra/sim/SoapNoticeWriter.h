#pragma once
#include "NoticeFacts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QXmlStreamWriter>

// Writes one SOAP-wrapped customs notice:
// s:Envelope/s:Body/<notice in the customs-service namespace>/NoticeInfo/...
class SoapNoticeWriter
{
public:
    explicit SoapNoticeWriter(const QString &noticeElement);

    void text(const QString &name, const QString &value);
    void dateTime(const QString &name, const QDateTime &value);
    void begin(const QString &name);
    void end();
    void controlLog(const QDateTime &controlDate, const QList<ControlLogEntry> &entries);
    // Closes every open element and returns the document (UTF-8, with a declaration).
    QByteArray finish();

    // A SOAP 1.2 fault with the subcode and the reason text.
    static QByteArray fault(const QString &subcode, const QString &reason);

    static QString soapNamespace();
    static QString xmlDateTime(const QDateTime &value);

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};
