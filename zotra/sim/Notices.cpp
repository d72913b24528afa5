/*
 * Derives the customs numbers from a request's facts, supplies the four-entry remarks log and maps
 * each file type to its builder. buildNotice names the archive entry from the file GUID and type,
 * picks txt or xml through NoticeFileType::isText, and calls the private switch, which throws
 * std::invalid_argument for a type it does not list. The numbers depend only on rqId, office and,
 * for the registration number, the day of now, so the same facts give the same numbers.
 */
#include "NoticeBuilders.h"

#include "server/DocumentStatuses.h"

#include <stdexcept>

namespace CustomsNumbers {

QString acceptanceNumber(const NoticeFacts &facts)
{
    // Example: office "10005" with rqId 42 gives "10005/П0000042"; the id is zero-padded to seven
    // digits but never cut.
    return QStringLiteral("%1/П%2").arg(facts.office, QString::number(facts.rqId).rightJustified(7, u'0'));
}

QString registrationNumber(const NoticeFacts &facts)
{
    // The middle part is the day of now as ddMMyy, so the same request registered on another day
    // gets another number.
    return QStringLiteral("%1/%2/%3")
        .arg(facts.office, facts.now.toString(QStringLiteral("ddMMyy")),
             QString::number(facts.rqId).rightJustified(7, u'0'));
}

QString permissionNumber(const NoticeFacts &facts)
{
    return QStringLiteral("РЗ-%1").arg(QString::number(facts.rqId).rightJustified(12, u'0'));
}

QString uinp(const NoticeFacts &facts)
{
    // Always 18 characters for a non-negative id: "112", the office cut or zero-padded to five,
    // and the id padded to ten, which fits any int. Office "10005" with rqId 42 gives
    // "112100050000000042".
    return QStringLiteral("112%1%2").arg(facts.office.left(5).rightJustified(5, u'0'),
                                         QString::number(facts.rqId).rightJustified(10, u'0'));
}

QString inspectorNumber(const NoticeFacts &facts)
{
    // Uses the last three characters of the office: "10005" gives "ЛНП005".
    return QStringLiteral("ЛНП%1").arg(facts.office.right(3).rightJustified(3, u'0'));
}

QString vehicleNumber(const NoticeFacts &facts)
{
    // rqId 12345 gives "2345 AB-5": the last four digits, then 12345 % 7 + 1, a suffix from 1 to 7
    // for a non-negative id.
    return QStringLiteral("%1 AB-%2").arg(facts.rqId % 10000, 4, 10, QLatin1Char('0')).arg(facts.rqId % 7 + 1);
}

} // namespace CustomsNumbers

QList<ControlLogEntry> remarksLog(const NoticeFacts &facts)
{
    // The four entries cover types "0" to "3" in order; only the last depends on the facts,
    // through the outgoing number.
    return {
        {QStringLiteral("0"), QStringLiteral("Графа 31"), QStringLiteral("Описание товара"), QStringLiteral("0310"),
         QStringLiteral("1"), QStringLiteral("Описание товара сокращено, сведения приняты")},
        {QStringLiteral("1"), QStringLiteral("Графа 33"), QStringLiteral("Код товара"), QStringLiteral("0330"),
         QStringLiteral("2"), QStringLiteral("Код товара требует уточнения")},
        {QStringLiteral("2"), QStringLiteral("Графа 44"), QStringLiteral("Документы"), QStringLiteral("0440"),
         QStringLiteral("3"), QStringLiteral("Не указан срок действия документа")},
        {QStringLiteral("3"), QStringLiteral("Общие сведения"), QStringLiteral("Исходящий номер"), QStringLiteral("0001"),
         QStringLiteral("4"), QStringLiteral("Сведения к документу %1").arg(facts.outgoingNumber)},
    };
}

namespace {

QByteArray notice(int fileType, const PathStep &step, const NoticeFacts &f)
{
    switch (fileType) {
    case 2: return rejectionNotice(f);
    case 3: return acceptanceNotice(step, f);
    case 5: return registrationNotice(step, f);
    case 6: return requirementNotice(f);
    case 7: return refusalNotice(f);
    case 8: return permissionNotice(step, f);
    case 9: return faultNotice(f);
    case 10: return missingDocumentNotice(f);
    case 11: return nonEntryNotice(f);
    case 15: return returnNotice(step, f);
    case 17: return abortNotice(f);
    case 20: return cancellationNotice(f);
    case 27: return reviewResultsNotice(step, f);
    case 28: return requirementNotice28(f);
    case 73: return uinpNotice(f);
    case 74: return epiErrorListNotice(f);
    case 75: return epiArrivalText(f);
    case 76: return epiPermissionText(step, f);
    case 78: return epiArrivalNotice(f);
    case 79: return epiRegistrationNotice(step, f);
    case 80: return epiReleaseNotice(step, f);
    // An unlisted type, such as 4, throws instead of producing an empty notice.
    default: throw std::invalid_argument("no notice of file type " + std::to_string(fileType));
    }
}

} // namespace

Notice buildNotice(int fileType, const PathStep &step, const NoticeFacts &facts)
{
    const QString extension = NoticeFileType::isText(fileType) ? QStringLiteral("txt") : QStringLiteral("xml");
    // The entry name is "<fileGuid>-<fileType>.<ext>", for example "abc-76.txt" when isText holds
    // for 76.
    return {fileType, QStringLiteral("%1-%2.%3").arg(facts.fileGuid).arg(fileType).arg(extension),
            notice(fileType, step, facts)};
}
