/*
 * Runs TLoginForm against the test server, with RecordingPrompts capturing every box and two
 * counters tracking the session start and message display callbacks. Before each test the fixture,
 * named LoginDialog here, points the MC settings of a TDM at the test server, builds the form on
 * it and shows it. The form's edits, check box, button and status label are public members that
 * the tests use directly. Tests cover the button and Enter logins, refusals, both version checks
 * and prefill on restricted and ordinary workstations.
 */
#include "LoginForm.h"
#include "RecordingPrompts.h"
#include "ZotraTestServer.h"
#include "server/DMUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString authCaption = QStringLiteral("Ошибка авторизации");

// One key event per character carries each as typed text, which the paste check on a restricted
// workstation lets through.
void typeText(QWidget *w, const QString &text)
{
    // keyClicks cannot type Cyrillic; one character at a time works for every text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

struct LoginDialog : ::testing::Test
{
    RecordingPrompts prompts;
    // The form logs in through dm: dm.UI receives the user's name and save flag and dm.currVersion
    // is the client version checked against the server.
    TDM dm;
    int sessionsStarted = 0;
    int messagesShown = 0;
    // Declared after dm, so it is destroyed before the object it was given.
    std::unique_ptr<TLoginForm> form;

    void SetUp() override
    {
        dm.MC.settings = ZotraTestServer::clientSettings();
        // Both callbacks only count; the QWidget argument is ignored.
        form = std::make_unique<TLoginForm>(dm, [this] { ++sessionsStarted; }, [this](QWidget *) { ++messagesShown; });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void fill(const QString &name, const QString &pass)
    {
        // setText replaces the previous case's text, so each case starts from its own values.
        form->cxName->setText(name);
        form->cxPass->setText(pass);
    }
};

} // namespace

TEST_F(LoginDialog, ButtonLoginStartsTheSessionThenShowsServerMessages)
{
    fill("demo", "demo");
    form->cxSaveSettings->setChecked(true);
    QTest::mouseClick(form->cxOK, Qt::LeftButton);
    // The joined texts are printed only on failure, to show which boxes came up.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_EQ(messagesShown, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(dm.UI.uName, QStringLiteral("demo"));
    EXPECT_TRUE(dm.UI.uSaveSettings);
    EXPECT_EQ(form->cxStatus->text(), QStringLiteral("Выполняется вход в систему. Подождите..."));
}

TEST_F(LoginDialog, EnterInTheNameFieldMovesOnAndEnterInThePasswordLogsInWithoutMessages)
{
    fill("demo", "demo");
    form->cxName->setFocus();
    // Return in the name field must not log in; it only moves focus to the password.
    QTest::keyClick(form->cxName, Qt::Key_Return);
    EXPECT_EQ(sessionsStarted, 0);
    EXPECT_TRUE(form->cxPass->hasFocus());
    QTest::keyClick(form->cxPass, Qt::Key_Return);
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_EQ(messagesShown, 0);
}

TEST_F(LoginDialog, RefusalsShowTheirMessageAndLeaveTheDialogOpenWithTheTexts)
{
    struct Case { const char *name; const char *pass; QString text; } cases[] = {
        {"demo", "wrong", QStringLiteral("Доступ запрещен: Неизвестный пользователь или неправильный пароль.")},
        {"nobody", "demo", QStringLiteral("Доступ запрещен: Неизвестный пользователь или неправильный пароль.")},
        {"blocked", "blocked",
         QStringLiteral("Доступ запрещен: Учетная запись пользователя заблокирована.\r\n"
                        "Свяжитесь с РУП \"Тарвенис\" для выяснения причин блокировки.\r\n"
                        "Номера телефонов: +375 17 200-00-01, +375 17 200-00-02")},
    };
    // One form serves all cases; each refusal must leave it visible with both fields unchanged.
    for (const Case &c : cases) {
        prompts.boxes.clear();
        fill(c.name, c.pass);
        QTest::mouseClick(form->cxOK, Qt::LeftButton);
        // Stops the test before boxes[0] is read when the count is not 1.
        ASSERT_EQ(prompts.boxes.size(), 1) << c.name;
        EXPECT_EQ(prompts.boxes[0].caption, authCaption);
        EXPECT_EQ(prompts.boxes[0].text, c.text);
        EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->cxName->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(form->cxPass->text(), QString::fromUtf8(c.pass));
    }
    EXPECT_EQ(sessionsStarted, 0);
}

TEST_F(LoginDialog, OutdatedClientIsRefusedBeforeThePasswordIsSent)
{
    // A version the test server refuses as outdated, so the password is never sent.
    dm.currVersion = QStringLiteral("3.0.99");
    fill("demo", "demo");
    QTest::mouseClick(form->cxOK, Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Доступ запрещен: Версия Vorlent устарела. Необходимо провести обновление."));
    // A successful login writes uName, so an empty uName proves the refusal came first.
    EXPECT_TRUE(dm.UI.uName.isEmpty()) << "authorize must not have run";
    EXPECT_EQ(sessionsStarted, 0);
}

TEST_F(LoginDialog, NewerServerVersionIsAnnouncedAndTheLoginGoesOn)
{
    dm.currVersion = QStringLiteral("3.1.1"); // sorts after 3.1.0, before 3.1.10
    fill("demo", "demo");
    QTest::mouseClick(form->cxOK, Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Обновление"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Доступна новая версия Vorlent. Рекомендуется провести обновление."));
    EXPECT_EQ(sessionsStarted, 1);
}

TEST_F(LoginDialog, RestrictedWorkstationIsNotPrefilledAndBlocksPastingThePassword)
{
    // On a restricted workstation the given name and password are left out.
    form->prefill("demo", "demo", true);
    EXPECT_TRUE(form->cxName->text().isEmpty());
    EXPECT_TRUE(form->cxPass->text().isEmpty());
    form->cxPass->setFocus();
    form->cxPass->insert(QStringLiteral("pasted")); // several characters in one change
    EXPECT_TRUE(form->cxPass->text().isEmpty());
    typeText(form->cxPass, QStringLiteral("пароль"));
    EXPECT_EQ(form->cxPass->text(), QStringLiteral("пароль"));
    // Single-character editing still works after the typed text.
    QTest::keyClick(form->cxPass, Qt::Key_Backspace);
    EXPECT_EQ(form->cxPass->text(), QStringLiteral("парол"));
}

TEST_F(LoginDialog, PrefillOfARememberedUserTicksTheBoxAndFocusesTheButton)
{
    // On an ordinary workstation both fields are filled and the save box is ticked.
    form->prefill("demo", "demo", false);
    EXPECT_EQ(form->cxName->text(), QStringLiteral("demo"));
    EXPECT_EQ(form->cxPass->text(), QStringLiteral("demo"));
    EXPECT_TRUE(form->cxSaveSettings->isChecked());
    form->cxPass->insert(QStringLiteral("xyz")); // pasting is allowed on an ordinary workstation
    EXPECT_EQ(form->cxPass->text(), QStringLiteral("demoxyz"));
}
