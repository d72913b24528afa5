#include "SeedPlan.h"

#include "CustomsPath.h"

namespace {

const QString declaration = QStringLiteral("declaration.xml");
const QString transit = QStringLiteral("transit-declaration.xml");
const QString preliminaryInformation = QStringLiteral("preliminary-information.xml");

QList<SeedDocument> makePlan()
{
    QList<SeedDocument> plan;
    // Declarations: every digit, one road each (3 5 8, 27, 6, 28, 7, 15, 17, 11, 10, 9).
    for (int digit = 0; digit <= 9; ++digit)
        plan.append({declaration, QStringLiteral("ДЕМО-ДТ-%1").arg(digit)});
    // Transit declarations beside them: released and aborted.
    plan.append({transit, QStringLiteral("ДЕМО-ТД-0")});
    plan.append({transit, QStringLiteral("ДЕМО-ТД-6")});
    // Preliminary information: release (73, 75, 78, 79, 80), permission at the border (76),
    // its refusal (76 "OTKAZ"), refused registration and release, the error list (74).
    for (int digit : {0, 4, 5, 6, 7, 8})
        plan.append({preliminaryInformation, QStringLiteral("ДЕМО-ЭПИ-%1").arg(digit)});
    plan.append({declaration, QStringLiteral("ДЕМО-БЕЗ-ПОДПИСИ-1"), SeedDocument::Fate::Unsigned});
    plan.append({declaration, QStringLiteral("ДЕМО-ОТЗЫВ-0"), SeedDocument::Fate::Revoked});
    // Left for the user: a declaration to revoke, a preliminary information to reroute.
    plan.append({declaration, QStringLiteral("ДЕМО-ДТ-ПРИНЯТ-0"), SeedDocument::Fate::Held});
    plan.append({preliminaryInformation, QStringLiteral("ДЕМО-ЭПИ-РПТО-0"), SeedDocument::Fate::Held});
    return plan;
}

} // namespace

const QList<SeedDocument> &seedPlan()
{
    static const QList<SeedDocument> plan = makePlan();
    return plan;
}

QString seedFileId(qsizetype index)
{
    return QStringLiteral("5EED0000-0000-4000-8000-%1").arg(index + 1, 12, 10, QLatin1Char('0'));
}

int finalStatus(const SeedDocument &document, const QString &kind)
{
    switch (document.fate) {
    case SeedDocument::Fate::Unsigned: return 2;
    case SeedDocument::Fate::Revoked: return revocationStep().status;
    case SeedDocument::Fate::Held: return heldStatus(kind);
    case SeedDocument::Fate::Road: break;
    }
    return customsPath(kind, document.remark, false).last().status;
}

int heldStatus(const QString &kind)
{
    return kind == QStringLiteral("ЭПИ") ? 5 : 3;
}
