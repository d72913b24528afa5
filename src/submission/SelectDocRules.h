#pragma once
#include "server/SessionRecords.h"

#include <QString>
#include <QStringList>
#include <functional>

class Document;
struct UserInfo;

// What the sending dialog shows and allows, without the widgets.
namespace SelectDocRules {

constexpr int guaranteeWarningSum = 100000;

// A folder longer than 65 characters: its first 30, " ... " and its last 41.
QString shortenedFolder(const QString &folder);

// The user picks offices[index] (-1: none): the document takes its code and name when confirm
// accepts it, else none. Returns the chosen index, -1 for none.
int chooseOffice(Document &document, const CustomsOfficeList &offices, int index,
                 const std::function<bool(const CustomsOffice &)> &confirm);

// The entries of an office list: code, " | " and name.
QStringList officeLabels(const CustomsOfficeList &offices);

// The bold kind label: count and outgoing number, or the guarantee sum for "ЭГС".
QString kindLabel(const Document &document);

// The office preselected and confirmed against: the document's own, the user's default for
// export declarations ("ЭДТ ЭК") when set, else the user's default.
QString defaultOffice(const Document &document, const UserInfo &user);

// Whether "Отправить" is enabled.
bool canSend(const Document &document, bool isStop, int entpId);

// A guarantee certificate of an enterprise that prepares them itself needs carrier details.
bool needsCarrierDetails(const Document &document, int entpId);

// What the user is told about a guarantee sum once the carrier's contract is known: an error
// when the contract's maximum is exceeded, a warning above guaranteeWarningSum, else nothing.
struct SumNotice {
    bool shown = false;
    bool isError = false;
    QString text;
};
SumNotice guaranteeSumNotice(qint32 summOf, qint32 maxSumm);

} // namespace SelectDocRules
