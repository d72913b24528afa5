/*
 * Drives RevocationWorkflow against the scripted server calls of the SendingTest fixture and a
 * recording host. revokeDocument asks for confirmation, reads the request with getRQInfo and, only
 * for status 3, uploads a REV request naming the server's document id. changeEpiRoute fetches the
 * stored preliminary information, lets the user pick an office, rewrites the border office and the
 * DocumentID, and uploads it with updateEpiDocument. The tests check the messages, errors,
 * refreshes and timer stops and starts that the host records, including the restart after a thrown
 * error.
 */
#include "RecordingTimer.h"
#include "SendingFixture.h"

#include "document/NodePath.h"
#include "document/DocumentError.h"
#include "document/Document.h"
#include "submission/RevocationWorkflow.h"
#include "submission/RouteChoice.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Exact texts that the prompts and the error box must show; the tests compare whole strings.
const QString revocationQuestion =
    QStringLiteral("Вы действительно хотите отправить запрос на отзыв выбранного документа?");
const QString sameOfficeQuestion = QStringLiteral("Подтвердите повторную отправку ЭПИ на тот же самый РПТО");
const QString notRevocable = QStringLiteral("Ошибка -18: Отзываемый документ имеет статус, не предполагающий отзыв.");

// Reads a file under the fixtures directory. A missing file fails the current test and gives an
// empty array.
QByteArray fixture(const QString &path)
{
    QFile file(QStringLiteral(VORLENT_FIXTURES "/") + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The main window as the test sees it: the timer's stops and starts in their order, and the
// user's office choice.
class RecordingRevocationHost : public RevocationHost
{
public:
    // Counts each route dialog. Without a choose function, the dialog behaves as cancelled.
    bool chooseRoute(RouteChoice &choice) override
    {
        ++routeChoices;
        return choose ? choose(choice) : false;
    }
    void displayMessage(const QString &msg, UserPrompts::Icon, bool) override { messages << msg; }
    void displayErrorMessage(const QString &msg) override { errors << msg; }
    void refreshData(bool enforce) override { refreshes << enforce; }
    // Hands out a RecordingTimer that appends stop and start to the timer list.
    TickTimer &refreshTimer() override { return recordingTimer; }

    QStringList messages, errors, timer;
    RecordingTimer recordingTimer {timer};
    QList<bool> refreshes;
    int routeChoices = 0;
    std::function<bool(RouteChoice &)> choose;
};

class RevocationTest : public SendingTest
{
protected:
    // Two offices are offered to the route dialog in this order. Index 0 is the office that the
    // fixture document already names.
    RevocationTest()
    {
        calls.offices = {{QStringLiteral("06611"), QStringLiteral("Пост Дорвань")},
                         {QStringLiteral("06650"), QStringLiteral("Пост Нарвель")}};
    }
    RecordingRevocationHost revocationHost;
    // Declared after the host it refers to, so the host is already built when the workflow is.
    RevocationWorkflow revocation {calls, revocationHost};
};

TEST_F(RevocationTest, AnsweringNoOnlyRestartsTheTimer)
{
    prompts.answer = false;
    // -99 is the result when the user says no, and no server call is made.
    EXPECT_EQ(revocation.revokeDocument(7).errCode, -99);
    EXPECT_EQ(prompts.texts(), QStringList {revocationQuestion});
    EXPECT_EQ(revocationHost.timer, (QStringList {"stop", "start"}));
    EXPECT_TRUE(calls.asked.isEmpty());
    EXPECT_TRUE(revocationHost.errors.isEmpty());
    EXPECT_TRUE(revocationHost.messages.isEmpty());
}

TEST_F(RevocationTest, OnlyADocumentStillInStatusThreeIsRevoked)
{
    struct Case {
        RequestInfo info;
    } cases[] = {{{false, 0, {}}}, {{true, 5, "SRV-1"}}, {{true, 20, "SRV-1"}}, {{true, 2, "SRV-1"}}};
    for (const Case &c : cases) {
        revocationHost.errors.clear();
        revocationHost.timer.clear();
        calls.rqInfo = c.info;
        EXPECT_EQ(revocation.revokeDocument(7).errCode, -18) << c.info.rqStatus;
        EXPECT_EQ(revocationHost.errors, QStringList {notRevocable});
        EXPECT_EQ(revocationHost.timer, (QStringList {"stop", "start"}));
    }
    EXPECT_TRUE(calls.serverUploads.isEmpty());
    EXPECT_TRUE(revocationHost.refreshes.isEmpty());
}

TEST_F(RevocationTest, AcceptedDocumentGetsASignedRequestForItsServerId)
{
    calls.rqInfo = {true, 3, QStringLiteral("SRV-DOC-42")};
    EXPECT_EQ(revocation.revokeDocument(42).errCode, 0);
    // The status is read first, then the revocation is sent.
    EXPECT_EQ(calls.asked, (QStringList {"getRQInfo 42", "revokeDocument"}));
    ASSERT_EQ(calls.serverUploads.size(), 1);
    const auto &upload = calls.serverUploads[0];
    EXPECT_EQ(upload.docType, QStringLiteral("REV"));
    EXPECT_EQ(upload.existId, 42);
    const XmlDocument request = XmlDocument::parse(upload.xml.toUtf8());
    EXPECT_EQ(getDocText(request, QStringLiteral("-RequestInfo/-DocumentID"), {}), QStringLiteral("SRV-DOC-42"));
    // A successful revocation refreshes the data once, without forcing.
    EXPECT_EQ(revocationHost.refreshes, QList<bool> {false});
    EXPECT_EQ(revocationHost.messages, QStringList {"Запрос на отзыв документа передан успешно."});
    EXPECT_TRUE(revocationHost.errors.isEmpty());
    EXPECT_EQ(revocationHost.timer, (QStringList {"stop", "start"}));
}

TEST_F(RevocationTest, FailedRevocationUploadShowsItsCodeAndText)
{
    calls.rqInfo = {true, 3, QStringLiteral("SRV-DOC-42")};
    // The upload answers -20 with no extra text, so the error shows the code's table text.
    calls.uploadAnswer = {-20, QString()};
    EXPECT_EQ(revocation.revokeDocument(42).errCode, -20);
    EXPECT_EQ(revocationHost.errors, QStringList {"Ошибка -20: Ошибка авторизации."});
    EXPECT_TRUE(revocationHost.messages.isEmpty());
    EXPECT_TRUE(revocationHost.refreshes.isEmpty());
    EXPECT_EQ(revocationHost.timer, (QStringList {"stop", "start"}));
}

TEST_F(RevocationTest, ServerErrorReachesTheCallerAndTheTimerRestarts)
{
    struct Failing : ScriptedCalls {
        using ScriptedCalls::ScriptedCalls;
        // A throwing getRQInfo shows that the timer is started again even when the exception
        // reaches the caller.
        RequestInfo getRQInfo(int) override { throw std::runtime_error("Lost connection"); }
    } failing {session, prompts};
    RevocationWorkflow workflow(failing, revocationHost);
    EXPECT_THROW(workflow.revokeDocument(1), std::runtime_error);
    EXPECT_EQ(revocationHost.timer, (QStringList {"stop", "start"}));
}

TEST_F(RevocationTest, RerouteWritesTheChosenOfficeAndANewIdentifierAndLeavesTheTimer)
{
    calls.epiBlob = fixture(QStringLiteral("signing/esad-epi.xml"));
    QStringList labels;
    // The dialog opens with no office selected and sending disabled until an office is picked.
    revocationHost.choose = [&](RouteChoice &choice) {
        labels = choice.officeLabels();
        EXPECT_EQ(choice.selectedOffice(), -1); // nothing preselected
        EXPECT_FALSE(choice.canSend());
        choice.selectOffice(1);
        return true;
    };
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, 0);
    EXPECT_EQ(labels, (QStringList {"06611 | Пост Дорвань", "06650 | Пост Нарвель"}));
    EXPECT_TRUE(prompts.boxes.isEmpty()); // another office: nothing to confirm
    ASSERT_EQ(calls.serverUploads.size(), 1);
    const auto &upload = calls.serverUploads[0];
    EXPECT_EQ(upload.call, QStringLiteral("updateEpiDocument"));
    EXPECT_EQ(upload.pto, QStringLiteral("06650"));
    EXPECT_EQ(upload.existId, 55); // the server record is kept
    const XmlDocument sent = XmlDocument::parse(upload.xml.toUtf8());
    const QString border = QStringLiteral("ESADout_CU:ESADout_CUGoodsShipment/ESADout_CU:ESADout_CUConsigment/"
                                          "ESADout_CU:PPBorderCustoms/");
    EXPECT_EQ(getDocText(sent, border + QStringLiteral("cat_ru:Code"), {}), QStringLiteral("06650"));
    EXPECT_EQ(getDocText(sent, border + QStringLiteral("cat_ru:OfficeName"), {}), QStringLiteral("Пост Нарвель"));
    // The new DocumentID must differ from the fixture's and be an uppercase id in the 8-4-4-4-12
    // form.
    const QString newId = getDocText(sent, QStringLiteral("cat_ru:DocumentID"), {});
    EXPECT_NE(newId, QStringLiteral("0A0B0C0D-0000-1111-2222-333344445555"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(newId).hasMatch());
    EXPECT_EQ(revocationHost.messages, QStringList {"Документ передан успешно."});
    EXPECT_EQ(revocationHost.refreshes, QList<bool> {false});
    // Unlike revocation, rerouting neither stops nor starts the refresh timer.
    EXPECT_TRUE(revocationHost.timer.isEmpty());
}

TEST_F(RevocationTest, TheStoredUploadIsUnwrappedFromItsSignedEnvelope)
{
    // As the server keeps it: the client's envelope with the document and its signature.
    const QByteArray document = fixture(QStringLiteral("signing/esad-epi.xml"));
    // Cuts the fixture from its root element on and wraps it. The envelope must be stripped before
    // the office is read and before the upload.
    const QByteArray inner = document.mid(document.indexOf("<ESADout_CU:ESADout_CU"));
    calls.epiBlob = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PI><Declarant ID=\"X-1\">" + inner
                    + "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></Declarant></PI>";
    QString xmlPto;
    revocationHost.choose = [&](RouteChoice &choice) {
        xmlPto = choice.document().xmlPTO;
        choice.selectOffice(1);
        return true;
    };
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, 0);
    // The dialog sees the office that the inner document names.
    EXPECT_EQ(xmlPto, QStringLiteral("06611"));
    ASSERT_EQ(calls.serverUploads.size(), 1);
    EXPECT_TRUE(calls.serverUploads[0].xml.contains(QStringLiteral("<cat_ru:Code>06650</cat_ru:Code>")));
    EXPECT_FALSE(calls.serverUploads[0].xml.contains(QStringLiteral("Signature")));
    EXPECT_FALSE(calls.serverUploads[0].xml.contains(QStringLiteral("Declarant")));
}

TEST_F(RevocationTest, TheSameOfficeIsConfirmedAndNoLeavesNothingToSend)
{
    calls.epiBlob = fixture(QStringLiteral("signing/esad-epi.xml"));
    bool couldSendAfterNo = true;
    // Choosing the document's own office asks for confirmation. Answering no clears the selection
    // and keeps sending disabled; answering yes keeps the selection.
    revocationHost.choose = [&](RouteChoice &choice) {
        prompts.answer = false;
        choice.selectOffice(0); // the office the document names
        couldSendAfterNo = choice.canSend();
        EXPECT_EQ(choice.selectedOffice(), -1);
        prompts.answer = true;
        choice.selectOffice(0);
        EXPECT_TRUE(choice.canSend());
        return true;
    };
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, 0);
    EXPECT_FALSE(couldSendAfterNo);
    EXPECT_EQ(prompts.texts(), (QStringList {sameOfficeQuestion, sameOfficeQuestion}));
    ASSERT_EQ(calls.serverUploads.size(), 1);
    EXPECT_EQ(calls.serverUploads[0].pto, QStringLiteral("06611"));
}

TEST_F(RevocationTest, CancelledOrEmptyRouteChoiceSendsNothing)
{
    calls.epiBlob = fixture(QStringLiteral("signing/esad-epi.xml"));
    // First there is no choose function, so the dialog is cancelled; then the dialog is accepted
    // with no office. Both give -99 and send nothing.
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, -99);
    revocationHost.choose = [](RouteChoice &) { return true; }; // no office chosen
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, -99);
    EXPECT_EQ(revocationHost.routeChoices, 2);
    EXPECT_TRUE(calls.serverUploads.isEmpty());
    EXPECT_TRUE(revocationHost.messages.isEmpty());
    EXPECT_TRUE(revocationHost.errors.isEmpty());
}

TEST_F(RevocationTest, NoStoredDocumentEndsWithoutAMessage)
{
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, -99);
    // With nothing stored, only the fetch is made and the dialog never opens.
    EXPECT_EQ(calls.asked, QStringList {"getEpiBlob 55"});
    EXPECT_EQ(revocationHost.routeChoices, 0);
    EXPECT_TRUE(revocationHost.errors.isEmpty());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(RevocationTest, AStoredDocumentOfAnotherKindIsUnsupported)
{
    // A stored document of another kind gives -16 before any dialog opens.
    calls.epiBlob = fixture(QStringLiteral("signing/esad-im.xml"));
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, -16);
    EXPECT_EQ(revocationHost.errors, QStringList {"Ошибка -16: Неподдерживаемый тип документа."});
    EXPECT_EQ(revocationHost.routeChoices, 0);
    EXPECT_TRUE(calls.serverUploads.isEmpty());
}

TEST_F(RevocationTest, UnreadableOrIncompleteStoredDocumentsSendNothing)
{
    // A stored value that is no archive fails in the fetch; one without the office, in the rewrite.
    calls.epiBlobFails = [] { throw DocumentError(QStringLiteral("Не удалось открыть архив")); };
    EXPECT_THROW(revocation.changeEpiRoute(55), DocumentError);
    calls.epiBlobFails = nullptr;
    calls.epiBlob = QByteArray("<?xml version=\"1.0\"?><broken");
    EXPECT_THROW(revocation.changeEpiRoute(55), DocumentError);
    // Preliminary information whose office lies elsewhere than the rewrite knows (road, air, rail),
    // or that lost its DocumentID, is refused with the rewrite's error.
    revocationHost.choose = [](RouteChoice &choice) {
        choice.selectOffice(1);
        return true;
    };
    calls.epiBlob = fixture(QStringLiteral("documents/pi-auto-default.xml"));
    EXPECT_THROW(revocation.changeEpiRoute(55), DocumentError);
    QByteArray withoutId = fixture(QStringLiteral("signing/esad-epi.xml"));
    withoutId.replace("<cat_ru:DocumentID>0A0B0C0D-0000-1111-2222-333344445555</cat_ru:DocumentID>", "");
    calls.epiBlob = withoutId;
    EXPECT_THROW(revocation.changeEpiRoute(55), DocumentError);
    EXPECT_TRUE(calls.serverUploads.isEmpty());
    EXPECT_TRUE(revocationHost.messages.isEmpty());
    // A transit declaration without its border office is no preliminary information at all.
    calls.epiBlob = fixture(QStringLiteral("signing/esad-epi-no-office.xml"));
    // This document is not thrown out but reported as unsupported with -16.
    EXPECT_EQ(revocation.changeEpiRoute(55).errCode, -16);
}

} // namespace
