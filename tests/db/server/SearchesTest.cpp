#include "ZotraTestServer.h"

#include <gtest/gtest.h>

namespace {

using SearchesTest = ZotraSessionTest;

TEST_F(SearchesTest, PersonalCertificateOfTheUserOnly)
{
    ASSERT_EQ(dm.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    const auto cert = dm.getCertificateStream();
    ASSERT_TRUE(cert.has_value());
    EXPECT_EQ(dm.UI.certSerial, QStringLiteral("1A2B3C4D5E6F"));
    EXPECT_EQ(quint8(cert->at(0)), 0x30); // a DER sequence
    EXPECT_TRUE(cert->contains(QByteArray("2900000000000101"))); // the key serial in the subject

    ASSERT_EQ(dm.authorize(QStringLiteral("kiosk"), QStringLiteral("kiosk"), QString()), 1);
    EXPECT_EQ(dm.getCertificateStream(), std::nullopt);
    EXPECT_TRUE(dm.UI.certSerial.isEmpty());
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
        ASSERT_EQ(dm.authorize(QString::fromLatin1(c.login), QString::fromLatin1(c.login), QString()), 1);
        const TResultSet r = dm.getEpiNew(QString::fromLatin1(c.typed));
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
    dm.searchCar(QStringLiteral("1234"));
    ASSERT_GT(dm.qCSTM.rowCount(), 0);
    for (const char *c : {"rq_datereg", "rq_regno", "rq_dateapp", "add_cmr", "add_transport", "b_id", "rq_status"})
        EXPECT_GE(dm.qCSTM.columnIndex(QString::fromLatin1(c)), 0) << c;
    for (dm.qCSTM.first(); !dm.qCSTM.eof(); dm.qCSTM.next()) {
        EXPECT_TRUE(dm.qCSTM.asString(QStringLiteral("add_transport")).contains(QStringLiteral("1234")));
        EXPECT_EQ(dm.qCSTM.asInt(QStringLiteral("rq_status")), 8);
        EXPECT_TRUE(dm.getFileCSTM(dm.qCSTM.asInt(QStringLiteral("b_id"))).has_value());
    }
    dm.searchCar(QStringLiteral("АК 5678")); // Cyrillic letters of a plate
    EXPECT_GT(dm.qCSTM.rowCount(), 0);
    dm.searchCar(QString());
    EXPECT_EQ(dm.qCSTM.rowCount(), 0);
}

} // namespace
