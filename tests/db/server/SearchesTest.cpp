/*
 * Checks the certificate and search calls against the test server. The first two tests authorize
 * seeded users on the shared session, while the vehicle search runs on a session that has not
 * logged in. The tests cover the personal certificate tied to the user's serial, the
 * preliminary-information search limited by typed length and by the user's search right, and the
 * vehicle search. Each vehicle row points to a permission notice that `getFileCSTM` can read.
 */
#include "ZotraTestServer.h"
#include "server/FileCalls.h"
#include "server/MessageCalls.h"
#include "server/SearchCalls.h"

#include <gtest/gtest.h>

namespace {

using SearchesTest = ZotraSessionTest;

// A user with a certificate gets DER bytes and a serial on the session. Authorizing again as a
// user without one yields `std::nullopt` and an empty serial, so a new login clears the serial
// left by the previous user.
TEST_F(SearchesTest, PersonalCertificateOfTheUserOnly)
{
    ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    const auto cert = MessageCalls(session).getCertificateStream();
    ASSERT_TRUE(cert.has_value());
    EXPECT_EQ(session.user.certSerial, QStringLiteral("1A2B3C4D5E6F"));
    EXPECT_EQ(quint8(cert->at(0)), 0x30);                        // a DER sequence
    EXPECT_TRUE(cert->contains(QByteArray("2900000000000101"))); // the key serial in the subject

    ASSERT_EQ(session.authorize(QStringLiteral("kiosk"), QStringLiteral("kiosk"), QString()), 1);
    EXPECT_EQ(MessageCalls(session).getCertificateStream(), std::nullopt);
    EXPECT_TRUE(session.user.certSerial.isEmpty());
}

// Only the operator login has the search right. A match needs seven typed characters that are not
// wildcards, and its number ends with the typed text. The sender code is the number's first eight
// characters, and the archive starts with the ZIP local-header signature.
TEST_F(SearchesTest, PreliminaryInformationSearchOnlyForTheOperatorsSearch)
{
    struct {
        const char *login, *typed;
        int rows;
    } cases[] = {
        {"operator", "0000002", 1},
        {"operator", "000000", 0},  // fewer than seven characters
        {"operator", "%%%%%%%", 0}, // wildcards are no characters
        {"operator", "9999999", 0},
        {"demo", "0000002", 0}, // no search right
    };
    for (const auto &c : cases) {
        // Each seeded login here uses its own name as the password.
        ASSERT_EQ(session.authorize(QString::fromLatin1(c.login), QString::fromLatin1(c.login), QString()), 1);
        const QList<EpiRow> rows = SearchCalls(session).getEpiNew(QString::fromLatin1(c.typed));
        ASSERT_EQ(rows.size(), c.rows) << c.login << " " << c.typed;
        if (rows.isEmpty())
            continue;
        const EpiRow &r = rows.first();
        EXPECT_TRUE(r.number.endsWith(QLatin1String(c.typed)));
        EXPECT_EQ(r.fileBase, QStringLiteral("EPI_0000002"));
        EXPECT_TRUE(r.senderName.startsWith(QStringLiteral("ООО «Перевозчик")));
        EXPECT_EQ(r.senderCode, r.number.left(8));
        EXPECT_TRUE(r.archive.startsWith("PK\x03\x04"));
    }
}

// Each row must name the typed digits in its transport and have a CMR number and status 8. Its
// permission file must be readable through `getFileCSTM`. An empty search returns no rows.
TEST_F(SearchesTest, VehicleSearchGivesReleasesWithTheirPermissionNotice)
{
    SearchCalls search(session);
    // Every column is read by name: a missing one throws.
    QList<VehicleRow> rows;
    ASSERT_NO_THROW(rows = search.searchCar(QStringLiteral("1234")));
    ASSERT_GT(rows.size(), 0);
    for (const VehicleRow &r : rows) {
        EXPECT_TRUE(r.transport.contains(QStringLiteral("1234")));
        EXPECT_TRUE(r.cmr.startsWith(QStringLiteral("CMR-")));
        EXPECT_EQ(r.status, 8);
        EXPECT_TRUE(FileCalls(session).getFileCSTM(r.permissionFileId).has_value());
    }
    EXPECT_GT(search.searchCar(QStringLiteral("АК 5678")).size(), 0); // Cyrillic letters of a plate
    EXPECT_EQ(search.searchCar(QString()).size(), 0);
}

} // namespace
