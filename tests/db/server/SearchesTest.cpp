#include "ZotraTestServer.h"

#include <gtest/gtest.h>

namespace {

using SearchesTest = ZotraSessionTest;

TEST_F(SearchesTest, PersonalCertificateOfTheUserOnly)
{
    ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    const auto cert = session.getCertificateStream();
    ASSERT_TRUE(cert.has_value());
    EXPECT_EQ(session.user.certSerial, QStringLiteral("1A2B3C4D5E6F"));
    EXPECT_EQ(quint8(cert->at(0)), 0x30); // a DER sequence
    EXPECT_TRUE(cert->contains(QByteArray("2900000000000101"))); // the key serial in the subject

    ASSERT_EQ(session.authorize(QStringLiteral("kiosk"), QStringLiteral("kiosk"), QString()), 1);
    EXPECT_EQ(session.getCertificateStream(), std::nullopt);
    EXPECT_TRUE(session.user.certSerial.isEmpty());
}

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
        {"demo", "0000002", 0},     // no search right
    };
    for (const auto &c : cases) {
        ASSERT_EQ(session.authorize(QString::fromLatin1(c.login), QString::fromLatin1(c.login), QString()), 1);
        const ResultSet r = session.getEpiNew(QString::fromLatin1(c.typed));
        ASSERT_EQ(r.rowCount(), c.rows) << c.login << " " << c.typed;
        if (r.isEmpty())
            continue;
        EXPECT_TRUE(r.asString(1).endsWith(QLatin1String(c.typed)));
        EXPECT_EQ(r.asString(0), QStringLiteral("EPI_0000002"));
        EXPECT_TRUE(r.asString(2).startsWith(QStringLiteral("ООО «Перевозчик")));
        EXPECT_EQ(r.asString(3), r.asString(1).left(8));
        EXPECT_TRUE(r.asBytes(4).startsWith("PK\x03\x04"));
    }
}

TEST_F(SearchesTest, VehicleSearchGivesReleasesWithTheirPermissionNotice)
{
    session.searchCar(QStringLiteral("1234"));
    ASSERT_GT(session.vehicleSearchRows.rowCount(), 0);
    for (const char *c : {"rq_datereg", "rq_regno", "rq_dateapp", "add_cmr", "add_transport", "b_id", "rq_status"})
        EXPECT_GE(session.vehicleSearchRows.columnIndex(QString::fromLatin1(c)), 0) << c;
    for (session.vehicleSearchRows.first(); !session.vehicleSearchRows.eof(); session.vehicleSearchRows.next()) {
        EXPECT_TRUE(session.vehicleSearchRows.asString(QStringLiteral("add_transport")).contains(QStringLiteral("1234")));
        EXPECT_EQ(session.vehicleSearchRows.asInt(QStringLiteral("rq_status")), 8);
        EXPECT_TRUE(session.getFileCSTM(session.vehicleSearchRows.asInt(QStringLiteral("b_id"))).has_value());
    }
    session.searchCar(QStringLiteral("АК 5678")); // Cyrillic letters of a plate
    EXPECT_GT(session.vehicleSearchRows.rowCount(), 0);
    session.searchCar(QString());
    EXPECT_EQ(session.vehicleSearchRows.rowCount(), 0);
}

} // namespace
