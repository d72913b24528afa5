/*
 * Sends a guarantee certificate through SendingWorkflow with the real sending dialogs. Each nested
 * modal dialog is driven by a whenModal callback registered before the click that opens it. SetUp
 * creates a signing token, a customer with a matching key serial and a permission, logs in and
 * points the session at a local demo database. certificate() writes a fresh certificate with a new
 * id and sum into the outbox. The stored request row is then read back through the admin
 * connection.
 */
#include "ChildByName.h"
#include "GuaranteeDemoKeys.h"
#include "LocalTestDatabase.h"
#include "RecordingPrompts.h"
#include "WhenModal.h"
#include "ZotraTestServer.h"

#include "document/SignComponents.h"
#include "document/SigningToken.h"
#include "gui/guarantee/GuaranteeDialog.h"
#include "gui/guarantee/SelectContractDialog.h"
#include "gui/guarantee/SelectVehicleDialog.h"
#include "gui/submission/SendDocumentDialog.h"
#include "submission/SendingChoice.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUuid>

namespace {

namespace keys = GuaranteeDemoKeys;
// The same serial is given to the signing token and stored on the customer, so the two match.
const QString operatorKey = QStringLiteral("2900000000000888");

// The sending dialog as the main window shows it; the rest of the main window is recorded.
class DialogHost : public SendingHost
{
public:
    bool chooseSending(SendingChoice &choice) override { return SendDocumentDialog::choose(nullptr, choice); }
    void displayMessage(const QString &msg, UserPrompts::Icon, bool) override { messages << msg; }
    void displayErrorMessage(const QString &msg) override { messages << msg; }
    void refreshData(bool) override {}
    void showSimpleMessage(int msgCode) override { messages << QString::number(msgCode); }
    QStringList messages;
};

// Selects the row whose first column equals firstCell (the last one if several match) and presses
// OK; with no match, OK is pressed on the selection as it was.
template <class Dialog>
void pick(Dialog *dialog, const QString &firstCell)
{
    auto *grid = child<QTableView>(*dialog, "grid");
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == firstCell)
            grid->setCurrentIndex(grid->model()->index(r, 0));
    QTest::mouseClick(child<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
}

// A user of the customs enterprise sends a guarantee certificate with the carrier and vehicles
// chosen from the local database; the server keeps the four keys.
class GuaranteeSendingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tokens.isValid());
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        SigningToken::create(operatorKey, QStringLiteral("100000001"), QStringLiteral("Тестовый оператор"));
        SignComponents::setComponentDir(QCoreApplication::applicationDirPath());
        ZotraTestServer::connectAdmin(admin);
        // The login is built from the process id, so concurrent runs each get their own customer;
        // the password is the login too.
        const QString login = QStringLiteral("grnt_") + QString::number(QCoreApplication::applicationPid());
        const int id = ZotraTestServer::createCustomer(admin, login, login, 1);
        admin.execute(QStringLiteral("update zotra.customer set cs_keyserial = :k where cs_id = :id"),
                      {{QStringLiteral("k"), operatorKey}, {QStringLiteral("id"), id}});
        // Grants the customer a permission that runs out 30 days after the server's current time.
        admin.execute(QStringLiteral("insert into zotra.permission (cs_id, docType, dateOff) "
                                     "values (:id, 'ЭГС', now() + interval 30 day)"),
                      {{QStringLiteral("id"), id}});
        session.connection.settings = ZotraTestServer::clientSettings();
        ASSERT_TRUE(session.readSetup());
        ASSERT_EQ(session.authorize(login, login, QStringLiteral("TESTER")), 1);
        local.nameIn(session.setup);
        session.setup.ptoDepartment = QStringLiteral("06650");
        session.setup.branchId = 4;
    }

    QString certificate(int sum)
    {
        // An upper-case GUID without braces: its 36 characters begin the file name and are later
        // looked up as rq_fileguid.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QFile source(QStringLiteral(VORLENT_SOURCE_DIR "/scripts/guarantee-db/demo-certificate.xml"));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray xml = source.readAll();
        // QByteArray::replace changes every occurrence, so each 120000 in the template becomes the
        // requested sum.
        xml.replace("@DOCUMENT_ID@", id.toUtf8()).replace("@NUMBER@", "ГС-TEST-1").replace("120000", QByteArray::number(sum));
        const QString path = outbox.filePath(id + QStringLiteral(".xml"));
        QFile target(path);
        EXPECT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(xml);
        return path;
    }

    RecordingPrompts prompts;
    QTemporaryDir tokens, outbox;
    // Members are constructed in declaration order: calls needs session and prompts, and workflow
    // needs calls, host and state declared above it.
    LocalTestDatabase local {LocalTestDatabase::demoRows()};
    ZotraConnection admin;
    Session session;
    SubmissionService calls {session, prompts};
    DialogHost host;
    SendingState state;
    SendingWorkflow workflow {calls, host, state};
};

TEST_F(GuaranteeSendingTest, CarrierAndVehiclesReachTheServer)
{
    const QString file = certificate(120000);
    bool sendEnabledBefore = true;
    // The callbacks nest in the order the dialogs open: the send dialog, then the guarantee dialog
    // from the carrier button, then a contract or vehicle picker from each choose button.
    whenModal<SendDocumentDialog>([&](SendDocumentDialog *send) {
        child<QComboBox>(*send, "officeCombo")->setCurrentIndex(0);
        auto *sendButton = child<QPushButton>(*send, "sendButton");
        // Read before any carrier details are filled in, and checked only after sendDocumentFile
        // has returned.
        sendEnabledBefore = sendButton->isEnabled();
        whenModal<GuaranteeDialog>([](GuaranteeDialog *guarantee) {
            whenModal<SelectContractDialog>([](SelectContractDialog *d) {
                QTest::keyClicks(child<QLineEdit>(*d, "searchEdit"), QStringLiteral("1911")); // the first carrier
                d->search();
                pick(d, QStringLiteral("ДГ-101/2026"));
            });
            QTest::mouseClick(child<QPushButton>(*guarantee, "chooseCarrierButton"), Qt::LeftButton);
            whenModal<SelectVehicleDialog>([](SelectVehicleDialog *d) { pick(d, QStringLiteral("AB 1234-7")); });
            QTest::mouseClick(child<QPushButton>(*guarantee, "chooseTractorButton"), Qt::LeftButton);
            whenModal<SelectVehicleDialog>([](SelectVehicleDialog *d) { pick(d, QStringLiteral("A 5678 A-7")); });
            QTest::mouseClick(child<QPushButton>(*guarantee, "chooseTrailerButton"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(*guarantee, "saveButton"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(*send, "carrierDetailsButton"), Qt::LeftButton);
        QTest::mouseClick(sendButton, Qt::LeftButton);
    });
    // Blocks in the dialogs; every check below runs after the callbacks have closed them.
    workflow.sendDocumentFile(file, false);

    EXPECT_FALSE(sendEnabledBefore); // no carrier details yet
    EXPECT_EQ(workflow.lastStatus.errCode, 0) << workflow.lastStatus.errText.toStdString();
    EXPECT_EQ(host.messages, QStringList {"Документ передан успешно."});
    // 120000 is within the contract's 150000 but above 100000: a warning.
    EXPECT_EQ(prompts.texts(), QStringList {"Обратите внимание: сумма обеспечения в сертификате составляет 120000"});

    const ResultSet stored = admin.open(
        QStringLiteral("select rq_ctguid, rq_csguid, rq_ts1guid, rq_ts2guid, rq_remark, rq_ptodept, rq_branchid, rq_summof, "
                       "rq_guarantee from zotra.request where rq_fileguid = :f"),
        {{QStringLiteral("f"), QFileInfo(file).fileName().left(36)}});
    // Exactly one request row for the file id; its columns must carry the demo keys and the setup
    // values from SetUp.
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.asString(0), keys::contract);
    EXPECT_EQ(stored.asString(1), keys::carrierA);
    EXPECT_EQ(stored.asString(2), keys::tractorA);
    EXPECT_EQ(stored.asString(3), keys::trailerA);
    EXPECT_EQ(stored.asString(4), QStringLiteral("ДГ-101/2026")); // the contract number is the outgoing number
    EXPECT_EQ(stored.asString(5), QStringLiteral("06650"));
    EXPECT_EQ(stored.asString(6), QStringLiteral("4"));
    EXPECT_EQ(stored.asString(7), QStringLiteral("120000"));
    EXPECT_EQ(stored.asString(8), QStringLiteral("ГС-TEST-1"));
}

TEST_F(GuaranteeSendingTest, AnUnopenableDatabaseKeepsTheSendingDialogAsItWas)
{
    // A database file that does not exist makes the carrier-details step fail.
    session.setup.ptoDBPath = local.folder() + QStringLiteral("/gone.fdb");
    const QString file = certificate(90000);
    bool stillOpen = false, sendEnabled = true;
    whenModal<SendDocumentDialog>([&](SendDocumentDialog *send) {
        child<QComboBox>(*send, "officeCombo")->setCurrentIndex(0);
        QTest::mouseClick(child<QPushButton>(*send, "carrierDetailsButton"), Qt::LeftButton);
        stillOpen = send->isVisible();
        sendEnabled = child<QPushButton>(*send, "sendButton")->isEnabled();
        QTest::mouseClick(child<QPushButton>(*send, "cancelButton"), Qt::LeftButton);
    });
    workflow.sendDocumentFile(file, false);
    // The dialog stays open with send disabled, one box reports the failure, the file stays in the
    // outbox and the server holds no request for it.
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(sendEnabled);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Не удалось открыть локальную базу данных ПТО")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from zotra.request where rq_fileguid = :f"),
                         {{QStringLiteral("f"), QFileInfo(file).fileName().left(36)}})
                  .asString(0),
              QStringLiteral("0"));
}

} // namespace
