#include "E2eAccountTest.h"
#include "LocalTestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

const QString keySerial = QStringLiteral("2900000000000999");

using e2e::waitUntil;

// Keys typed into a window, one after another, each as real input.
void keys(const QString &window, const QStringList &sequence)
{
    for (const QString &key : sequence)
        e2e::pressKey(window, key);
}

using GuaranteeE2E = e2e::AccountTest;

// An operator of the customs enterprise sends a guarantee certificate from the outbox: the
// carrier, tractor and trailer come from the local database through the keyboard.
TEST_F(GuaranteeE2E, OperatorSendsACertificateWithCarrierAndVehicles)
{
    QTemporaryDir outbox;
    ASSERT_TRUE(outbox.isValid());
    LocalTestDatabase local(LocalTestDatabase::demoRows());
    createAccount(QStringLiteral("e2e_grnt"), 1, keySerial, QStringLiteral("Оператор"), QStringLiteral("ЭГС"));
    ASSERT_FALSE(start({{QStringLiteral("Setup"), QStringLiteral("UVDOutbox"), outbox.path()},
                        {QStringLiteral("Setup"), QStringLiteral("AutoMode"), QStringLiteral("1")},
                        {QStringLiteral("PTODB"), QStringLiteral("PTODBPath"), local.path()},
                        {QStringLiteral("PTODB"), QStringLiteral("PTODBUser"), QStringLiteral("SYSDBA")},
                        // a plain entry, used as written
                        {QStringLiteral("PTODB"), QStringLiteral("PTODBPassw"), QStringLiteral("masterkey")},
                        {QStringLiteral("PTODB"), QStringLiteral("PTODepartment"), QStringLiteral("06650")}})
                     .isEmpty());

    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    {
        QFile source(QStringLiteral(VORLENT_SOURCE_DIR "/scripts/guarantee-db/demo-certificate.xml"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray xml = source.readAll();
        xml.replace("@DOCUMENT_ID@", name.toUtf8()).replace("@NUMBER@", "ГС-E2E-1").replace("120000", "50000"); // within every contract, no warning
        QFile target(outbox.filePath(name + QStringLiteral(".xml")));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(xml);
    }
    const QString sending = e2e::waitForWindow(QStringLiteral("Отправка нового документа"), client->pid(), 60000);
    ASSERT_FALSE(sending.isEmpty()) << "the outbox scan must open the sending dialog";
    // The office list has the focus: the first office; then the carrier details button.
    keys(sending, {QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("space")});
    const QString guarantee = e2e::waitForWindow(QStringLiteral("Ввод сведений о перевозчике"), client->pid());
    ASSERT_FALSE(guarantee.isEmpty());

    // "Выбрать" of the carrier has the focus; in each list Enter goes from the search box to the
    // grid and Enter in the grid takes its first line.
    e2e::pressKey(guarantee, QStringLiteral("space"));
    const QString contracts = e2e::waitForWindow(QStringLiteral("Договоры"), client->pid());
    ASSERT_FALSE(contracts.isEmpty());
    keys(contracts, {QStringLiteral("Return"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return e2e::windows(QStringLiteral("Договоры"), client->pid()).isEmpty(); }));
    for (int vehicle = 0; vehicle < 2; ++vehicle) {
        // The tractor's and then the trailer's "Выбрать" follow in the focus order.
        keys(guarantee, {QStringLiteral("Tab"), QStringLiteral("space")});
        const QString list = e2e::waitForWindow(QStringLiteral("Транспортные средства"), client->pid());
        ASSERT_FALSE(list.isEmpty()) << vehicle;
        keys(list, {QStringLiteral("Return"), QStringLiteral("Return")});
        ASSERT_TRUE(waitUntil([&] { return e2e::windows(QStringLiteral("Транспортные средства"), client->pid()).isEmpty(); }));
    }
    e2e::pressKey(guarantee, QStringLiteral("Return")); // "Сохранить" is the default button
    ASSERT_TRUE(waitUntil([&] { return e2e::windows(QStringLiteral("Ввод сведений о перевозчике"), client->pid()).isEmpty(); }));
    // Back in the sending dialog: past the delete check box to "Отправить".
    keys(sending, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});

    ResultSet stored;
    ASSERT_TRUE(waitUntil([&] {
        stored = admin.open(QStringLiteral("select rq_ctguid, rq_csguid, rq_ts1guid, rq_ts2guid, rq_remark, rq_branchid "
                                           "from zotra.request where cs_id = :id and rq_fileguid = :f"),
                            {{QStringLiteral("id"), customerId}, {QStringLiteral("f"), name.left(36)}});
        return stored.rowCount() == 1;
    })) << "the certificate must reach the server";
    // The first line of the lists: a contract with one of its carriers and that contract's vehicles.
    EXPECT_FALSE(stored.asString(0).isEmpty());
    EXPECT_FALSE(stored.asString(1).isEmpty());
    EXPECT_FALSE(stored.asString(2).isEmpty());
    EXPECT_FALSE(stored.asString(3).isEmpty());
    EXPECT_NE(stored.asString(2), stored.asString(3));
    EXPECT_TRUE(stored.asString(0).startsWith(QStringLiteral("{6A1C0000-")));
    EXPECT_FALSE(stored.asString(4).isEmpty()); // the contract number
    EXPECT_EQ(stored.asString(5), QStringLiteral("4"));
    client->stop(); // the success box may still be open
}

} // namespace
