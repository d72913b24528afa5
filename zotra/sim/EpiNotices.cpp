// Notices on preliminary information: flat XML records and two fixed-layout text records.
#include "NoticeBuilders.h"
#include "SoapNoticeWriter.h"

#include <QStringEncoder>
#include <QXmlStreamWriter>

namespace {

// Namespace of the aggregate elements in the arrival notice, bound to the prefix cat on its root.
const QString commonTypesNamespace = QStringLiteral("urn:customs.ru:CommonAggregateTypesCust:5.10.0");

// A flat record: root element in no namespace, children written by the caller.
class FlatRecord
{
public:
    // m_xml writes into m_bytes, so m_bytes must stay declared before m_xml: members are built in
    // declaration order and the buffer has to exist first. The root element stays open until
    // finish.
    explicit FlatRecord(const QString &root) : m_xml(&m_bytes)
    {
        m_xml.setAutoFormatting(true);
        m_xml.writeStartDocument();
        m_xml.writeStartElement(root);
    }
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(name, value); }
    void begin(const QString &name) { m_xml.writeStartElement(name); }
    void end() { m_xml.writeEndElement(); }
    QXmlStreamWriter &writer() { return m_xml; }
    // Closes the root and any elements still open, then returns the accumulated bytes.
    QByteArray finish()
    {
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// Date and time are separate fields in these records, both taken from the same moment.
QString date(const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yyyy")); }
QString time(const QDateTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// The text records keep one byte per position, in the server's code page.
QByteArray windows1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// Pads with spaces or cuts to exactly width characters, so each field keeps its positions: an
// office "123" at width 5 becomes "123  ", and a 20-character value at width 18 loses its last
// two.
QString field(const QString &value, int width) { return value.leftJustified(width, u' ', true); }

} // namespace

QByteArray uinpNotice(const NoticeFacts &f)
{
    FlatRecord r(QStringLiteral("PI_101_0000"));
    r.text(QStringLiteral("UINP"), CustomsNumbers::uinp(f));
    r.text(QStringLiteral("Date_In"), date(f.now));
    r.text(QStringLiteral("Time_In"), time(f.now));
    return r.finish();
}

QByteArray epiErrorListNotice(const NoticeFacts &f)
{
    FlatRecord r(QStringLiteral("PI_FLK"));
    r.text(QStringLiteral("DocumentID"), f.docId);
    r.text(QStringLiteral("Date_FLK"), date(f.now));
    r.text(QStringLiteral("Time_FLK"), time(f.now));
    // The error list is fixed: each pair becomes its own Prttkl_er group with code and text, in
    // this order.
    const QList<std::pair<QString, QString>> errors = {
        {QStringLiteral("PI-012"), QStringLiteral("Не заполнены сведения о транспортном средстве")},
        {QStringLiteral("PI-031"), QStringLiteral("Код пункта пропуска не соответствует справочнику")},
    };
    for (const auto &[code, text] : errors) {
        r.begin(QStringLiteral("Prttkl_er"));
        r.text(QStringLiteral("Kod_err"), code);
        r.text(QStringLiteral("Text_err"), text);
        r.end();
    }
    return r.finish();
}

// Positions 1-18 УИНП, 19-24 the office, 25-43 date and time of arrival.
QByteArray epiArrivalText(const NoticeFacts &f)
{
    // Trace with office "10005" and rqId 42: "112100050000000042" fills 1-18, a space sits at 19,
    // the office at 20-24, then "dd.MM.yyyy HH:mm:ss" (19 characters) at 25-43, ended by CRLF.
    return windows1251(field(CustomsNumbers::uinp(f), 18) + u' ' + field(f.office, 5) + date(f.now) + u' ' + time(f.now)
                       + QStringLiteral("\r\n"));
}

// Permission: 1-18 УИНП, 20-42 permission number, 44-51 date, 53-60 time, 62-63 country and
// 65-72 office of destination ("112" and the office code). Refusal: the word OTKAZ within the
// first 76 positions, the reason from position 77, and a three-character end.
QByteArray epiPermissionText(const PathStep &step, const NoticeFacts &f)
{
    const QString uinp = field(CustomsNumbers::uinp(f), 18);
    // The refusal line pads УИНП, the word, date and time (44 characters) out to 76, so the reason
    // always starts at position 77.
    if (step.refusal)
        return windows1251(field(uinp + QStringLiteral(" OTKAZ ") + date(f.now) + u' ' + time(f.now), 76)
                           + QStringLiteral("Выпуск не разрешен: не представлено обеспечение уплаты таможенных платежей")
                           + QStringLiteral(";\r\n"));
    // The permission number gets 23 positions though "РЗ-" plus 12 digits is 15 characters, so it
    // is space-padded; the date here is the two-digit-year form, 8 characters, unlike date().
    return windows1251(uinp + u' ' + field(CustomsNumbers::permissionNumber(f), 23) + u' ' + f.now.toString(QStringLiteral("dd.MM.yy"))
                       + u' ' + time(f.now) + u' ' + QStringLiteral("RU") + u' ' + QStringLiteral("112") + field(f.office, 5)
                       + QStringLiteral("\r\n"));
}

QByteArray epiArrivalNotice(const NoticeFacts &f)
{
    FlatRecord r(QStringLiteral("PI_ArrivalNotice"));
    // The namespace is declared on the root, which itself stays in no namespace; only the two
    // children are qualified with cat.
    r.writer().writeNamespace(commonTypesNamespace, QStringLiteral("cat"));
    r.writer().writeTextElement(commonTypesNamespace, QStringLiteral("RefDocumentID"), CustomsNumbers::uinp(f));
    r.writer().writeTextElement(commonTypesNamespace, QStringLiteral("DocumentDateTime"), SoapNoticeWriter::xmlDateTime(f.now));
    return r.finish();
}

namespace {

// 79 and 80: the operation, then the number or the refusal reason, date, time and officer.
QByteArray epiDecision(const QString &root, const QString &group, const QString &operation, const QString &refusalReason,
                       const QString &number, bool refusal, const NoticeFacts &f, bool withTransit)
{
    FlatRecord r(root);
    r.text(QStringLiteral("DeclarationID"), CustomsNumbers::uinp(f));
    r.begin(group);
    r.text(QStringLiteral("KOD_TO"), operation);
    // A refusal writes the reason in place of the number; the number argument is then not written.
    if (refusal)
        r.text(QStringLiteral("PRICYINA"), refusalReason);
    else
        r.text(QStringLiteral("NOM_REG"), number);
    r.text(QStringLiteral("DATE_REG"), date(f.now));
    r.text(QStringLiteral("TIME_REG"), time(f.now));
    r.text(QStringLiteral("LNP_REG"), CustomsNumbers::inspectorNumber(f));
    r.end();
    if (withTransit) {
        r.begin(QStringLiteral("GD_0"));
        r.text(QStringLiteral("STAMP_COUNT"), QStringLiteral("2"));
        // Two consecutive stamps from twice the request id, zero-padded to six digits: rqId 7
        // gives "BY000014, BY000015", so different requests get different stamps.
        r.text(QStringLiteral("STAMP_NUMBERS"), QStringLiteral("BY%1, BY%2").arg(f.rqId * 2, 6, 10, QLatin1Char('0')).arg(f.rqId * 2 + 1, 6, 10, QLatin1Char('0')));
        // The transit deadline is five days after now.
        r.text(QStringLiteral("TRANSIT_DATE"), date(f.now.addDays(5)));
        r.text(QStringLiteral("DEST_CUST_CODE"), QStringLiteral("07260"));
        r.end();
    }
    return r.finish();
}

} // namespace

QByteArray epiRegistrationNotice(const PathStep &step, const NoticeFacts &f)
{
    // Registration never carries transit data; the refusal flag picks both the operation text and
    // PRICYINA over NOM_REG.
    return epiDecision(QStringLiteral("PI_Registration"), QStringLiteral("GA_0"),
                       step.refusal ? QStringLiteral("Отказ в регистрации") : QStringLiteral("Регистрация"),
                       QStringLiteral("Сведения о перевозчике не соответствуют реестру"), f.registrationNumber,
                       step.refusal, f, false);
}

QByteArray epiReleaseNotice(const PathStep &step, const NoticeFacts &f)
{
    // Release adds the GD_0 transit group only when it is not refused, and takes its number from
    // the permission number rather than the registration number.
    return epiDecision(QStringLiteral("PI_Release"), QStringLiteral("GC_0"),
                       step.refusal ? QStringLiteral("Отказ в выпуске") : QStringLiteral("Выпуск разрешен"),
                       QStringLiteral("Товары подлежат таможенному досмотру"), CustomsNumbers::permissionNumber(f),
                       step.refusal, f, !step.refusal);
}
