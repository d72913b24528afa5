// The real client acting on documents already on the server, against the run's private server
// and the customs simulator.
#include "E2eAccountTest.h"
#include "RecordingPrompts.h"

#include "document/ZipArchive.h"
#include "document/Document.h"
#include "server/Session.h"
#include "server/SubmissionCalls.h"
#include "submission/SubmissionService.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The same key serial registers the account's key in SetUp and is handed to the Document built in
// the rerouting test, so both refer to one key.
const QString keySerial = QStringLiteral("2900000000000777");

using e2e::waitUntil;

// Each test gets a freshly created account from SetUp; the helpers read request state straight
// from the server database through the admin connection.
class Acting : public e2e::AccountTest
{
protected:
    void SetUp() override
    {
        // The base SetUp may skip the test or fail; creating the account after that would run
        // against nothing, so the method returns early.
        AccountTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createAccount(QStringLiteral("e2e_act"), 2, keySerial, QStringLiteral("Отзывающий"));
    }

    // The tool buttons stand in a column at the right edge of the documents tab, top to bottom;
    // the selected row enables only some. Clicks go down the column until one opens a window
    // (named windowName, or a box captioned "Vorlent" when empty).
    QString clickToolColumnUntilAWindowOpens(const QString &windowName = QString())
    {
        QString geometry;
        e2e::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), mainWindow},
                 &geometry, 5000);
        // xdotool's --shell output holds lines such as WIDTH=1024; the last WIDTH line wins, and
        // 984 stays when none is printed, for instance when the call fails.
        int width = 984;
        for (const QString &line : geometry.split(u'\n'))
            if (line.startsWith(QStringLiteral("WIDTH=")))
                width = line.mid(6).toInt();
        // y takes the values 40, 51, … 414: 35 clicks at x = width − 28, each followed by up to
        // 700 ms of waiting, so a full miss costs about 25 s before the empty result.
        for (int y = 40; y < 420; y += 11) {
            e2e::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow, QString::number(width - 28), QString::number(y), QStringLiteral("click"), QStringLiteral("1")},
                     nullptr, 5000);
            // An empty windowName lets any message box count; otherwise only a window of that name
            // belonging to the client's process counts.
            const QString opened = windowName.isEmpty() ? box(700)
                                                        : e2e::waitForWindow(windowName, client->pid(), 700);
            if (!opened.isEmpty())
                return opened;
        }
        return {};
    }

    int status(int rqId)
    {
        // asInt(0) takes the first column of the first row, the request's current status.
        return admin.open(QStringLiteral("select rq_status from zotra.request where rq_id = :id"), {{QStringLiteral("id"), rqId}})
            .asInt(0);
    }
    int files(int rqId, int type)
    {
        // Counts the stored files of one f_type for a request, so a test can check that exactly
        // one file of a kind was added.
        return admin
            .open(QStringLiteral("select count(*) from zotra.rq_file where rq_id = :id and f_type = :t"),
                  {{QStringLiteral("id"), rqId}, {QStringLiteral("t"), type}})
            .asInt(0);
    }
};

TEST_F(Acting, RevokingAnAcceptedDeclarationEndsCancelledAfterCustomsPass)
{
    // The check before the answer expects status 3, the value passed here.
    const int rqId = ZotraTestServer::addDocument(admin, customerId, QStringLiteral("ЭГТД"), 3);
    ASSERT_FALSE(start().isEmpty());

    // With no window name, the first message box to appear is taken as the confirmation question.
    const QString question = clickToolColumnUntilAWindowOpens();
    ASSERT_FALSE(question.isEmpty()) << "the revocation must ask first";
    EXPECT_EQ(status(rqId), 3);                        // nothing is sent before the answer
    e2e::pressKey(question, QStringLiteral("Return")); // "Yes"

    // waitUntil polls until the status becomes 16; on failure the last status read is printed.
    EXPECT_TRUE(waitUntil([&] { return status(rqId) == 16; })) << status(rqId);
    EXPECT_EQ(files(rqId, 23), 1);
    const QString success = box(15000);
    ASSERT_FALSE(success.isEmpty()) << "the success message must be shown";
    EXPECT_TRUE(dismiss(success));

    // Customs take the signed request and cancel the declaration.
    QString out;
    // The simulator runs once, only for this account's login, in the run's ZOTRA_ENV environment;
    // a non-zero exit prints its output.
    ASSERT_EQ(e2e::run(e2e::binary(QStringLiteral("zotra-sim")),
                       {QStringLiteral("--once"), QStringLiteral("--env"), qEnvironmentVariable("ZOTRA_ENV"), QStringLiteral("--only"), login}, &out,
                       60000),
              0)
        << out.toStdString();
    // The status must already be 20 when the simulator returns, with one file of type 20 stored.
    EXPECT_EQ(status(rqId), 20) << out.toStdString();
    EXPECT_EQ(files(rqId, 20), 1);
    EXPECT_TRUE(client->stop());
}

TEST_F(Acting, ReroutingARegisteredPreliminaryInformationStoresTheNewOffice)
{
    // A real preliminary information, uploaded through the client's code and registered (5).
    allow(QStringLiteral("ЭПИ"));
    Session session;
    session.connection.settings = ZotraTestServer::clientSettings();
    // The login serves as both user name and password; authorize must return 1 before anything is
    // sent.
    ASSERT_EQ(session.authorize(login, login, QString()), 1);
    const QString file = dir.filePath(QStringLiteral("0e2e0000-0000-4000-8000-0000000000e1.xml"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORLENT_FIXTURES "/signing/esad-epi.xml"), file));
    Document epi(nullptr, keySerial, file);
    ASSERT_EQ(epi.docType, QStringLiteral("ЭПИ"));
    epi.selectedPTO = QStringLiteral("07270");
    RecordingPrompts answersNo {false}; // "Подписать документ?" is not asked of anybody here
    // Prompts answer false, so sendNewDocument must succeed with errCode 0 without a yes to any
    // question.
    ASSERT_EQ(SubmissionService(session, answersNo).sendNewDocument(epi).errCode, 0);
    const int rqId = SubmissionCalls(session).checkFileGuid(epi.fileId).rqId;
    ASSERT_GT(rqId, 0);
    // The status is set by hand, skipping any server processing of the upload.
    admin.execute(QStringLiteral("update zotra.request set rq_status = 5 where rq_id = :id"), {{QStringLiteral("id"), rqId}});
    const CustomsOfficeList offices = SubmissionCalls(session).getPtoList(QStringLiteral("ЭПИ"), QString());
    // At least two offices must be listed, so taking the first one is a choice among several.
    ASSERT_GT(offices.size(), 1);

    ASSERT_FALSE(start().isEmpty());
    const QString route = clickToolColumnUntilAWindowOpens(QStringLiteral("Выбор РПТО"));
    ASSERT_FALSE(route.isEmpty()) << "the office selection must open";
    e2e::pressKey(route, QStringLiteral("Down"));   // the first office; nothing was preselected
    e2e::pressKey(route, QStringLiteral("Return")); // "Отправить"
    const QString sign = box(15000);
    ASSERT_FALSE(sign.isEmpty()) << "the signing question must be asked";
    e2e::pressKey(sign, QStringLiteral("Return")); // "Yes"

    // Reads the newest type-0 file of the request (highest f_id), unzips its first entry and
    // returns it as UTF-8; missing rows or a failed unzip give an empty string, so the wait below
    // simply retries.
    const auto stored = [&] {
        const ResultSet r = admin.open(QStringLiteral("select f_blob from zotra.rq_file where rq_id = :id and f_type = 0 "
                                                      "order by f_id desc limit 1"),
                                       {{QStringLiteral("id"), rqId}});
        return QString::fromUtf8(unzipFirst(r.asBytes(0)).value_or(QByteArray()));
    };
    const QString code = QStringLiteral("<cat_ru:Code>%1</cat_ru:Code>").arg(offices.first().ptoCode);
    // Waits until the stored XML carries the first office's code; the later checks read the same
    // newest file.
    EXPECT_TRUE(waitUntil([&] { return stored().contains(code); })) << stored().toStdString();
    const QString xml = stored();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cat_ru:OfficeName>%1</cat_ru:OfficeName>").arg(offices.first().ptoName)))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("<cat_ru:DocumentID>0A0B0C0D-0000-1111-2222-333344445555</cat_ru:DocumentID>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Signature")));
    // The request row's rq_ptoid must also hold the chosen office's code.
    EXPECT_EQ(admin.open(QStringLiteral("select rq_ptoid from zotra.request where rq_id = :id"), {{QStringLiteral("id"), rqId}})
                  .asString(0),
              offices.first().ptoCode);
    // A missing success box is only reported, and the client is still stopped.
    const QString success = box(15000);
    EXPECT_FALSE(success.isEmpty()) << "the success message must be shown";
    if (!success.isEmpty())
        e2e::pressKey(success, QStringLiteral("Return"));
    EXPECT_TRUE(client->stop());
}

} // namespace
