/*
 * Checks two permission rules against a fixed moment. findPermission picks the permission for a
 * document kind. permissionWarnings turns permissions that end or ended within the warning period
 * into server messages built from templates. The helpers build a Permission from its kind list,
 * end time and flags. The template set writes each template's id at the start of its text, so the
 * chosen template shows in the result.
 */
#include "messages/PermissionWarnings.h"
#include "server/Permissions.h"

#include <gtest/gtest.h>

namespace {

// Fixed moment every case measures against; expected dates in the texts follow from it through
// addDays.
const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));

Permission permission(const char *docType, const QDateTime &dateOff, bool blocked = false,
                      const char *contract = "", bool warningOff = false)
{
    Permission p;
    p.docType = QString::fromUtf8(docType);
    p.dateOff = dateOff;
    p.isBlocked = blocked;
    p.contractNum = QString::fromUtf8(contract);
    p.warningOff = warningOff;
    return p;
}

TEST(FindPermission, PrefersTheFirstValidThenTheLastMatching)
{
    PermissionList list;
    list.permissions = {permission("ЭГТД", now.addDays(-1)), permission("ЭГТД,ЭДТТ", now.addDays(30))};
    ASSERT_NE(list.findPermission(QStringLiteral("ЭГТД"), now), nullptr);
    // One permission ended a day ago and one runs 30 more days. The valid one wins although it
    // comes second.
    EXPECT_EQ(list.findPermission(QStringLiteral("ЭГТД"), now), &list.permissions[1]);

    list.permissions = {permission("ЭГТД", now.addDays(-2)), permission("ЭГТД", now.addDays(-1), true, "7")};
    // Both have ended, so the last matching one is returned, even though it is blocked.
    EXPECT_EQ(list.findPermission(QStringLiteral("ЭГТД"), now), &list.permissions[1]);

    list.permissions = {permission("ЭПИ", now.addDays(5)), permission("ЭПИ", now.addDays(9))};
    // Both are still valid, so the first one is kept.
    EXPECT_EQ(list.findPermission(QStringLiteral("ЭПИ"), now), &list.permissions[0]);
}

TEST(FindPermission, EmptyOrAbsentKindMatchesNothing)
{
    PermissionList list;
    list.permissions = {permission("ЭГТД", now.addDays(5))};
    // An empty kind matches nothing, even with a permission in the list.
    EXPECT_EQ(list.findPermission(QString(), now), nullptr);
    EXPECT_EQ(list.findPermission(QStringLiteral("ЭПИ"), now), nullptr);
}

TEST(FindPermission, EndingExactlyNowIsStillValid)
{
    PermissionList list;
    list.permissions = {permission("ЭГТД", now), permission("ЭГТД", now.addDays(-3))};
    // An end equal to now still counts as valid, so it wins over the permission that ended three
    // days earlier.
    EXPECT_EQ(list.findPermission(QStringLiteral("ЭГТД"), now), &list.permissions[0]);
}

// Templates whose text names the template, so that the chosen one is visible.
MessageTemplates templates()
{
    MessageTemplates t;
    // Only ids 1, 2, 5 and 6 exist, so any other template id the rules choose has no text.
    for (int id : {1, 2, 5, 6})
        t.items.append({id, QStringLiteral("T%1 %DOCTYPES% %CONTRACTNUM% %DATEOFF%").arg(id), QString()});
    return t;
}

// Collects only the message texts, checking on the way that each message has id 0, type 1 and is
// dated now. The period defaults to 10 days.
QStringList warnings(const QList<Permission> &list, int period = 10)
{
    QStringList texts;
    for (const ServerMessage &m : permissionWarnings(list, period, templates(), now)) {
        EXPECT_EQ(m.id, 0);
        EXPECT_EQ(m.msgType, 1);
        EXPECT_EQ(m.msgDateOf, now);
        texts << m.msgText;
    }
    return texts;
}

TEST(PermissionWarnings, WindowOfTheWarningPeriodAroundNow)
{
    // With a 10-day period, an end 9 days ahead warns with template 1, and one 9 days past warns
    // with template 2. Eleven days either way gives nothing. An end anywhere on today's date, even
    // earlier than now, counts as ahead, while one just before midnight yesterday counts as past.
    // Contract 15/7 moves to templates 5 and 6, whereas Д-15 is shown with № but keeps templates 1
    // and 2.
    struct Case {
        QDateTime dateOff;
        const char *contract;
        const char *expected; // empty: no warning
    } cases[] = {
        {now.addDays(9), "", "T1 ЭГТД  19.03.2026"},
        {now.addDays(11), "", ""},
        {now.addDays(-9), "", "T2 ЭГТД  01.03.2026"},
        {now.addDays(-11), "", ""},
        {now.addDays(9), "15/7", "T5 ЭГТД №15/7 19.03.2026"},
        {now.addDays(-9), "15/7", "T6 ЭГТД №15/7 01.03.2026"},
        {now.addDays(9), "Д-15", "T1 ЭГТД №Д-15 19.03.2026"},
        {now.addDays(-9), "Д-15", "T2 ЭГТД №Д-15 01.03.2026"},
        {QDateTime(now.date(), QTime(23, 0)), "", "T1 ЭГТД  10.03.2026"},
        {QDateTime(now.date(), QTime(8, 0)), "", "T1 ЭГТД  10.03.2026"},
        {QDateTime(now.date().addDays(-1), QTime(23, 59)), "", "T2 ЭГТД  09.03.2026"},
    };
    for (const Case &c : cases) {
        const QStringList got = warnings({permission("ЭГТД", c.dateOff, false, c.contract)});
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(got, expected.isEmpty() ? QStringList() : QStringList {expected})
            << c.dateOff.toString(Qt::ISODate).toStdString() << " " << c.contract;
    }
}

TEST(PermissionWarnings, BlockedOrSilencedPermissionsNeverWarn)
{
    // A blocked permission 3 days from its end gives no message, and neither does one with
    // warningOff set.
    EXPECT_TRUE(warnings({permission("ЭГТД", now.addDays(3), true)}).isEmpty());
    EXPECT_TRUE(warnings({permission("ЭГТД", now.addDays(3), false, "", true)}).isEmpty());
}

// Each permission is judged against the ones before it in the list: an earlier one still in force
// silences later ones for a kind it covers.
TEST(PermissionWarnings, APermissionInForceSilencesLaterOnesOfItsKind)
{
    // The first is in force (and itself due): the second, for the same kind, is not warned about.
    EXPECT_EQ(warnings({permission("ЭГТД", now.addDays(3)), permission("ЭГТД", now.addDays(-3))}),
              QStringList {"T1 ЭГТД  13.03.2026"});
    // The first is blocked: it gives nothing and does not silence the second.
    EXPECT_EQ(warnings({permission("ЭГТД", now.addDays(3), true), permission("ЭГТД", now.addDays(-3))}),
              QStringList {"T2 ЭГТД  07.03.2026"});
    // The first is over: it warns as expired and the second may warn as well.
    EXPECT_EQ(warnings({permission("ЭГТД", now.addDays(-3)), permission("ЭГТД", now.addDays(4))}),
              (QStringList {"T2 ЭГТД  07.03.2026", "T1 ЭГТД  14.03.2026"}));
    // A permission far from its end still silences a later one about to end.
    EXPECT_TRUE(warnings({permission("ЭГТД,ЭДТТ", now.addDays(300)), permission("ЭГТД", now.addDays(2))}).isEmpty());
}

TEST(PermissionWarnings, UnknownTemplateGivesAnEmptyText)
{
    // Without any templates a warning is still produced, as one message whose text is empty.
    EXPECT_EQ(permissionWarnings({permission("ЭПИ", now.addDays(2))}, 10, MessageTemplates(), now).size(), 1);
    EXPECT_EQ(permissionWarnings({permission("ЭПИ", now.addDays(2))}, 10, MessageTemplates(), now)[0].msgText,
              QString());
}

} // namespace
