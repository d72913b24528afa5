#include "DocumentActions.h"

#include "server/DocumentStatuses.h"
#include "server/DocumentRow.h"

namespace {
// Kinds a registered declaration may be revoked for: a kind that occurs within this list,
// so "ЭДТ" (inside "ЭДТТ") counts as well; an empty kind never does.
bool isRevocableType(const QString &type)
{
    return !type.isEmpty() && QStringLiteral("ЭГТД,ЭДТТ,ЭДТС,ЭУВР").contains(type);
}

// Length from which a permission number carries a box D worth copying.
constexpr int minGTextAppNoLength = 15;
} // namespace

SelectedDocument SelectedDocument::fromRow(const DocumentRow &row)
{
    SelectedDocument doc;
    doc.exists = true;
    doc.regNo = row.regNo;
    doc.appNo = row.appNo;
    doc.status = row.status;
    // The archive has no rq_type; none of the type-bound actions applies there.
    doc.type = row.type;
    return doc;
}

DocumentActionStates documentActionStates(const SelectedDocument &doc, const DocumentStatuses &statusTypes)
{
    DocumentActionStates a;
    if (!doc.exists)
        return a;
    const QString noticeTypes = statusTypes.findMessageTypeById(doc.status);
    a.copyRegNumber = !doc.regNo.isEmpty();
    a.copyAppNumber = !doc.appNo.isEmpty();
    // The barcode print and the answer to a requirement have no operation behind them (no
    // barcode is printed anywhere, and no server procedure takes an answer): never enabled.
    a.printBarcode = false;
    a.revokeDocument = doc.status == DocumentStatus::accepted && isRevocableType(doc.type);
    a.changeEpiRoute = doc.type == QStringLiteral("ЭПИ")
                       && (doc.status == DocumentStatus::accepted || doc.status == DocumentStatus::registered
                           || doc.status == DocumentStatus::permissionIssued);
    a.viewLastFile = !noticeTypes.isEmpty();
    a.copyGText = doc.appNo.size() >= minGTextAppNoLength
                  && noticeTypes.contains(NoticeFileType::filterOf(NoticeFileType::permission));
    a.answerForRequest = false;
    return a;
}
