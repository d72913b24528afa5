/*
 * Exercises the main window's document actions for a user set up through ListsTestUser: revoking a
 * document, and what an operator account is offered. SetUp points the VORLENT_TOKENS environment
 * variable at a fresh temporary directory after the base fixture has set up, and TearDown puts the
 * earlier value back after the base teardown. The revocation test takes one request through a
 * declined question, a refusal by the server and an accepted send. After each step it reads the
 * request's status straight from the database.
 */
#include "ListsTestData.h"
#include "LoggedInMainWindow.h"

#include "document/SigningToken.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/search/VehicleSearchTab.h"
#include "server/DocumentRow.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Confirmation text expected first in every revocation attempt.
const QString question = QStringLiteral("Вы действительно хотите отправить запрос на отзыв выбранного документа?");

// The main window's revocation: asked, checked against the server, signed and sent; the
// refresh timer paused meanwhile.
class MainWindowActing : public LoggedInMainWindow
{
protected:
    void SetUp() override
    {
        LoggedInMainWindow::SetUp();
        previousTokens = qgetenv("VORLENT_TOKENS");
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
    }
    void TearDown() override
    {
        LoggedInMainWindow::TearDown();
        qputenv("VORLENT_TOKENS", previousTokens);
    }

    // Reads rq_status through the user's admin connection and takes column 0 as an int.
    int status(ListsTestUser &user, int rqId)
    {
        return user.admin.open(QStringLiteral("select rq_status from zotra.request where rq_id = :id"),
                               {{QStringLiteral("id"), rqId}})
            .asInt(0);
    }

    // Removed with its contents when the fixture is destroyed, after TearDown has restored the
    // variable.
    QTemporaryDir tokens;
    QByteArray previousTokens;
};

TEST_F(MainWindowActing, RevocationAsksChecksTheStatusAndSends)
{
    ListsTestUser user(QStringLiteral("acting_revoke"), QStringLiteral("pw"));
    const QString serial = QStringLiteral("2900000000000555");
    user.admin.execute(QStringLiteral("update zotra.customer set cs_keyserial = :k where cs_id = :id"),
                       {{QStringLiteral("k"), serial}, {QStringLiteral("id"), user.csId}});
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("Отзывающий"));
    ListsTestUser::Document revoked;
    revoked.fileGuid = QStringLiteral("REVOKE1");
    // Status 3 is the one the server accepts for revocation below; 5 is refused.
    revoked.status = 3;
    const int rqId = user.addDocument(revoked);
    login(user.login, user.pass);
    auto *documents = child<DocumentListPanel>("documentsPanel");
    documents->selectDocument(rqId);
    auto *revoke = child<QAction>("revokeAction");
    ASSERT_TRUE(revoke->isEnabled());
    ASSERT_TRUE(form->isRefreshTimerActive());

    // No: nothing but the question, and the timer runs again.
    prompts.answer = false;
    revoke->trigger();
    EXPECT_EQ(prompts.texts(), QStringList {question});
    EXPECT_EQ(status(user, rqId), 3);
    EXPECT_TRUE(form->isRefreshTimerActive());

    // The server's status moved on since the list was read: refused with -18.
    prompts.boxes.clear();
    prompts.answer = true;
    // Changed behind the list's back, so only the server's check can catch it.
    user.admin.execute(QStringLiteral("update zotra.request set rq_status = 5 where rq_id = :id"), {{QStringLiteral("id"), rqId}});
    revoke->trigger();
    EXPECT_EQ(prompts.texts(),
              (QStringList {question, "Ошибка -18: Отзываемый документ имеет статус, не предполагающий отзыв."}));
    EXPECT_EQ(status(user, rqId), 5);

    // Accepted: the signed request goes and the server waits for customs.
    prompts.boxes.clear();
    user.admin.execute(QStringLiteral("update zotra.request set rq_status = 3 where rq_id = :id"), {{QStringLiteral("id"), rqId}});
    revoke->trigger();
    EXPECT_EQ(prompts.texts(), (QStringList {question, "Запрос на отзыв документа передан успешно."}));
    // The server moved the request from 3 to 16 after the signed request was accepted.
    EXPECT_EQ(status(user, rqId), 16);
    EXPECT_TRUE(form->isRefreshTimerActive());
}

// The operator sees the search button and the vehicle search tab under its caption, while barcode
// printing is hidden and disabled.
TEST_F(MainWindowActing, TheOperatorHasTheSearchesAndTheBarcodeEntryIsNotOffered)
{
    login(QStringLiteral("operator"), QStringLiteral("operator"));
    EXPECT_TRUE(child<QToolButton>("searchEpiButton")->isVisibleTo(form.get()));
    auto *tabs = child<QTabWidget>("tabs");
    auto *vehicles = form->findChild<VehicleSearchTab *>();
    ASSERT_TRUE(vehicles);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(vehicles)), QStringLiteral("CSTMViewer"));
    EXPECT_FALSE(child<QAction>("printBarcodeAction")->isEnabled());
    EXPECT_FALSE(child<QAction>("printBarcodeAction")->isVisible());
    EXPECT_FALSE(child<QAction>("answerRequestAction")->isEnabled());
}

} // namespace
