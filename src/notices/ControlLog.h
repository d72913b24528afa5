#pragma once
#include "document/XmlDom.h"
#include "notices/NoticeView.h"

// Control logs: the findings of format and logic control that customs attach to a notice.
namespace ControlLog {

// Rows beyond which entries of a type other than "0" are left out; type "0" is never cut.
constexpr int rowLimit = 100;

// The log below noticeInfo ("ControlLog/Entries" in the customs-service namespace): every entry
// of type "0" first, in document order, then the others up to row rowLimit. An entry without
// a type counts as one of the others. Missing elements give an empty list.
QList<ControlLogRow> read(XmlNode noticeInfo);

// The flat error list of preliminary information: every child of record named exactly
// "Prttkl_er", as type "0", without a limit.
QList<ControlLogRow> readEpiErrors(XmlNode record);

// The child of parent with that local name in the customs-service namespace; null when none.
XmlNode serviceChild(XmlNode parent, const QString &localName);
// True for any URI ending in "/CustomsService" (the configured namespace always does).
bool isServiceNamespace(const QString &uri);

} // namespace ControlLog
