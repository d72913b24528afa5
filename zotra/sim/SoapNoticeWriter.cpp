/*
 * Builds SOAP 1.2 customs notices into an in-memory buffer with Qt's stream writer. The
 * constructor opens Envelope, Body, the notice element and NoticeInfo; the caller adds fields with
 * text, dateTime, begin/end and controlLog, and finish closes whatever is still open and returns
 * the bytes. fault is a separate static builder for a fault envelope.
 */
#include "SoapNoticeWriter.h"

#include "document/DocumentDefaults.h"

namespace {

void startEnvelope(QXmlStreamWriter &xml)
{
    // Output is indented.
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Declared before Envelope is started, so the s prefix lands on the Envelope element.
    xml.writeNamespace(SoapNoticeWriter::soapNamespace(), QStringLiteral("s"));
    xml.writeStartElement(SoapNoticeWriter::soapNamespace(), QStringLiteral("Envelope"));
    xml.writeStartElement(SoapNoticeWriter::soapNamespace(), QStringLiteral("Body"));
}

} // namespace

// m_bytes is declared before m_xml, so the buffer already exists when the writer is pointed at it.
SoapNoticeWriter::SoapNoticeWriter(const QString &noticeElement) : m_xml(&m_bytes)
{
    startEnvelope(m_xml);
    // The default namespace leaves the notice's elements unprefixed.
    m_xml.writeDefaultNamespace(defaultCustomsServiceNamespace);
    m_xml.writeStartElement(defaultCustomsServiceNamespace, noticeElement);
    // NoticeInfo is left open for the caller's fields; end() or finish closes it.
    begin(QStringLiteral("NoticeInfo"));
}

void SoapNoticeWriter::text(const QString &name, const QString &value)
{
    m_xml.writeTextElement(defaultCustomsServiceNamespace, name, value);
}

void SoapNoticeWriter::dateTime(const QString &name, const QDateTime &value) { text(name, xmlDateTime(value)); }

void SoapNoticeWriter::begin(const QString &name) { m_xml.writeStartElement(defaultCustomsServiceNamespace, name); }

void SoapNoticeWriter::end() { m_xml.writeEndElement(); }

void SoapNoticeWriter::controlLog(const QDateTime &controlDate, const QList<ControlLogEntry> &entries)
{
    begin(QStringLiteral("ControlLog"));
    dateTime(QStringLiteral("ControlDate"), controlDate);
    // EntryCount is the number of Entry elements written below.
    text(QStringLiteral("EntryCount"), QString::number(entries.size()));
    begin(QStringLiteral("Entries"));
    for (const ControlLogEntry &e : entries) {
        begin(QStringLiteral("Entry"));
        text(QStringLiteral("Type"), e.type);
        text(QStringLiteral("Section"), e.section);
        text(QStringLiteral("Field"), e.field);
        text(QStringLiteral("Code"), e.code);
        text(QStringLiteral("SubCode"), e.subCode);
        text(QStringLiteral("Text"), e.text);
        end();
    }
    end();
    // These two ends close Entries and ControlLog, leaving the caller's nesting as it was.
    end();
}

QByteArray SoapNoticeWriter::finish()
{
    m_xml.writeEndDocument();
    return m_bytes;
}

QByteArray SoapNoticeWriter::fault(const QString &subcode, const QString &reason)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    const QString s = soapNamespace();
    startEnvelope(xml);
    xml.writeStartElement(s, QStringLiteral("Fault"));
    xml.writeStartElement(s, QStringLiteral("Code"));
    xml.writeTextElement(s, QStringLiteral("Value"), QStringLiteral("s:Receiver"));
    xml.writeStartElement(s, QStringLiteral("Subcode"));
    xml.writeTextElement(s, QStringLiteral("Value"), subcode);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(s, QStringLiteral("Reason"));
    xml.writeStartElement(s, QStringLiteral("Text"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("ru"));
    xml.writeCharacters(reason);
    // Ending the document closes Text, Reason, Fault, Body and Envelope in turn.
    xml.writeEndDocument();
    return out;
}

QString SoapNoticeWriter::soapNamespace() { return QStringLiteral("http://www.w3.org/2003/05/soap-envelope"); }

QString SoapNoticeWriter::xmlDateTime(const QDateTime &value)
{
    // No offset and no fractional seconds: the QDateTime's own clock time is written as it is.
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}
