/*
 * Checks the lookup rules of the session's small lists: statuses, permissions, customer agents and
 * message templates. Each list settles several entries for one key in its own way. The cases are
 * built so that each rule gives a different answer from the obvious alternative.
 */
#include "server/DocumentStatuses.h"
#include "server/MessageTemplates.h"
#include "server/Permissions.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentStatuses, LookupsTakeFirstEntryWithNonEmptyText)
{
    DocumentStatuses s;
    // Each lookup skips entries whose own text is empty. For id 3 the name therefore comes from
    // the second entry, the message type from the first and the file type from the third.
    s.add(DocumentStatusInfo::createStatusInfo(3, QString(), QStringLiteral("-3-"), QString()));
    s.add(DocumentStatusInfo::createStatusInfo(3, QStringLiteral("Принят"), QStringLiteral("-27-"), QString()));
    s.add(DocumentStatusInfo::createStatusInfo(3, QStringLiteral("Второй"), QString(), QStringLiteral("xml")));
    s.add(DocumentStatusInfo::createStatusInfo(8, QStringLiteral("Выдано разрешение"), QStringLiteral("-8-"), QString()));

    EXPECT_EQ(s.findStatusNameById(3), QStringLiteral("Принят"));
    EXPECT_EQ(s.findMessageTypeById(3), QStringLiteral("-3-"));
    EXPECT_EQ(s.findFileTypeById(3), QStringLiteral("xml"));
    EXPECT_EQ(s.findMessageTypeById(8), QStringLiteral("-8-"));
    EXPECT_EQ(s.findFileTypeById(8), QString());
    EXPECT_EQ(s.findStatusNameById(99), QString());
}

class PermissionListTest : public ::testing::Test
{
protected:
    const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
    Permission perm(const char *types, int daysLeft, bool blocked = false)
    {
        Permission p;
        p.docType = QString::fromUtf8(types);
        // dateOff is counted from the fixed now, so -1 is expired, 0 ends exactly now and 5 is
        // still valid.
        p.dateOff = now.addDays(daysLeft);
        p.isBlocked = blocked;
        return p;
    }
    const Permission *find(const PermissionList &l, const char *kind) { return l.findPermission(QString::fromUtf8(kind), now); }
};

TEST_F(PermissionListTest, FirstValidMatchElseLastMatch)
{
    PermissionList l;
    l.permissions = {perm("ЭГТД", -1), perm("ЭГТД,ЭДТТ", 5), perm("ЭДТТ", 9)};
    // The comma-separated docType lets the second entry serve both kinds. The first entry is
    // expired, so the first valid match wins for both.
    EXPECT_EQ(find(l, "ЭГТД"), &l.permissions[1]);
    EXPECT_EQ(find(l, "ЭДТТ"), &l.permissions[1]);

    PermissionList expired;
    expired.permissions = {perm("ЭГТД", -3), perm("ЭГТД", -1, true), perm("ЭПИ", 5)};
    // With no valid match the last matching entry is returned, even though it is blocked.
    EXPECT_EQ(find(expired, "ЭГТД"), &expired.permissions[1]);

    EXPECT_EQ(find(l, "ЭПИ"), nullptr);
    EXPECT_EQ(find(l, ""), nullptr);
}

TEST_F(PermissionListTest, DateOffEqualToNowIsStillValid)
{
    PermissionList l;
    l.permissions = {perm("ЭГТД", 0), perm("ЭГТД", 3, true)};
    // A dateOff equal to now still counts as valid, so the first entry is returned.
    EXPECT_EQ(find(l, "ЭГТД"), &l.permissions[0]);
}

TEST(CustomerAgentList, LastExactMatchWins)
{
    CustomerAgentList l;
    CustomerAgent a, b, c;
    a.unp = QStringLiteral("190000001");
    a.id = 1;
    b.unp = QStringLiteral("1900000011");
    c.unp = QStringLiteral("190000001");
    c.id = 3;
    l.agents = {a, b, c};
    ASSERT_NE(l.findCustomerAgent(QStringLiteral("190000001")), nullptr);
    // Matching is exact, so the longer number b never matches and c, coming after a, wins; a
    // shorter prefix finds nothing.
    EXPECT_EQ(l.findCustomerAgent(QStringLiteral("190000001"))->id, 3);
    EXPECT_EQ(l.findCustomerAgent(QStringLiteral("19000000")), nullptr);
}

TEST(MessageTemplates, FirstMatchWinsAndMissingIdsGiveEmpty)
{
    MessageTemplates t;
    t.items = {{21, QString(), QStringLiteral("пустой")},
               {21, QStringLiteral("второй"), QStringLiteral("Заголовок")},
               {3, QStringLiteral("Истекает %DATEOFF%, повторно %DATEOFF%"), QString()}};
    EXPECT_EQ(t.getMsgText(21), QStringLiteral("второй"));
    // getTemplate returns the first entry with id 21 whole, empty text included, while getMsgText
    // passes over that empty text to the second entry.
    EXPECT_EQ(t.getTemplate(21).headerText, QStringLiteral("пустой"));
    EXPECT_EQ(t.getMsgText(7), QString());
    const MessageTemplate none = t.getTemplate(7);
    EXPECT_EQ(none.id, 0);
    EXPECT_TRUE(none.msgText.isEmpty());
    EXPECT_TRUE(none.headerText.isEmpty());

    // fillTemplate replaces every occurrence of a placeholder, not only the first.
    EXPECT_EQ(fillTemplate(t.getMsgText(3), {{QStringLiteral("%DATEOFF%"), QStringLiteral("01.02.2027")}}),
              QStringLiteral("Истекает 01.02.2027, повторно 01.02.2027"));
}

} // namespace
