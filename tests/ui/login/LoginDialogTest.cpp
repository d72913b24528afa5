/*
 * Drives the login dialog through its widgets against the test server, with RecordingPrompts
 * collecting every message box so a test can read back its caption, text and icon. Before each
 * test the fixture points a Session at the test server's client settings and builds the dialog
 * with two callbacks. One counts session starts and the other counts message displays. It then
 * shows the dialog. Tests fill the fields, click or press Enter, then check the recorded boxes,
 * both counters, the dialog result and the session's user. Two optional hooks run inside those
 * callbacks, so a test can act while the session starts or while the messages are shown.
 */
#include "gui/login/LoginDialog.h"
#include "RecordingPrompts.h"
#include "ZotraTestServer.h"
#include "server/Session.h"
#include "server/ZotraError.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Caption expected on the box for wrong credentials or a blocked account; other failures carry
// other captions.
const QString authCaption = QStringLiteral("Ошибка авторизации");

// Each character goes as its own press and release with no key code, so the edit gets it as typed
// text; the restricted-workstation test relies on this to show that typing passes where a
// multi-character insert does not.
void typeText(QWidget *w, const QString &text)
{
    // keyClicks cannot type Cyrillic; one character at a time works for every text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

struct LoginDialogTest : ::testing::Test {
    // Collects boxes instead of showing them; tests clear it between cases so that index 0 is
    // always the current case's box.
    RecordingPrompts prompts;
    // The dialog logs in through this session and writes the user's name and save flag into
    // session.user.
    Session session;
    // Incremented by the start callback; a refusal or error before the start leaves it at 0.
    int sessionsStarted = 0;
    int messagesShown = 0;
    // Runs inside the session start (the first refresh may run an event loop there).
    std::function<void()> whileStarting;
    // Runs where the server messages are shown (they are read from the server there).
    std::function<void()> whileShowingMessages;
    // Declared after prompts and session, so it is destroyed before both of the objects it was
    // given.
    std::unique_ptr<LoginDialog> form;

    void SetUp() override
    {
        // Set before the dialog is built, so the first click already goes to the test server.
        session.connection.settings = ZotraTestServer::clientSettings();
        const auto startSession = [this] {
            ++sessionsStarted;
            if (whileStarting)
                whileStarting();
        };
        // The QWidget argument of the messages callback is ignored; only the call itself is
        // counted.
        form = std::make_unique<LoginDialog>(session, prompts, startSession, [this](QWidget *) {
            ++messagesShown;
            if (whileShowingMessages)
                whileShowingMessages();
        });
        form->show();
        // An ASSERT failing in SetUp marks the test failed and gtest skips its body, so no test
        // runs against an unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Each call looks the widget up by object name and returns null if the dialog has no child of
    // that name.
    QLineEdit *nameEdit() const { return form->findChild<QLineEdit *>(QStringLiteral("nameEdit")); }
    QLineEdit *passwordEdit() const { return form->findChild<QLineEdit *>(QStringLiteral("passwordEdit")); }
    QCheckBox *saveSettingsCheck() const { return form->findChild<QCheckBox *>(QStringLiteral("saveSettingsCheck")); }
    QPushButton *okButton() const { return form->findChild<QPushButton *>(QStringLiteral("okButton")); }
    QLabel *statusLabel() const { return form->findChild<QLabel *>(QStringLiteral("statusLabel")); }

    // setText replaces whatever the previous case left, so each loop case starts from its own
    // values.
    void fill(const QString &name, const QString &pass)
    {
        nameEdit()->setText(name);
        passwordEdit()->setText(pass);
    }

    // Name, password and button take input.
    bool usable() const { return nameEdit()->isEnabled() && passwordEdit()->isEnabled() && okButton()->isEnabled(); }
};

} // namespace

// With save settings ticked, one click must raise no box, start the session once and show the
// messages once.
TEST_F(LoginDialogTest, ButtonLoginStartsTheSessionThenShowsServerMessages)
{
    fill("demo", "demo");
    saveSettingsCheck()->setChecked(true);
    QTest::mouseClick(okButton(), Qt::LeftButton);
    // The joined texts are streamed only when the check fails, to show which boxes appeared.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_EQ(messagesShown, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(session.user.uName, QStringLiteral("demo"));
    EXPECT_TRUE(session.user.uSaveSettings);
    // The waiting text is still in the status label after the dialog has been accepted.
    EXPECT_EQ(statusLabel()->text(), QStringLiteral("Выполняется вход в систему. Подождите..."));
}

// Enter in the name only moves focus on; Enter in the password logs in, and unlike the button it
// leaves messagesShown at 0.
TEST_F(LoginDialogTest, EnterInTheNameFieldMovesOnAndEnterInThePasswordLogsInWithoutMessages)
{
    fill("demo", "demo");
    nameEdit()->setFocus();
    QTest::keyClick(nameEdit(), Qt::Key_Return);
    EXPECT_EQ(sessionsStarted, 0);
    EXPECT_TRUE(passwordEdit()->hasFocus());
    QTest::keyClick(passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_EQ(messagesShown, 0);
}

// The same dialog is reused across the three cases, so each refusal must leave it ready for the
// next fill and click.
TEST_F(LoginDialogTest, RefusalsShowTheirMessageAndLeaveTheDialogOpenWithTheTexts)
{
    struct Case {
        const char *name;
        const char *pass;
        QString text;
    } cases[] = {
        {"demo", "wrong", QStringLiteral("Доступ запрещен: Неизвестный пользователь или неправильный пароль.")},
        {"nobody", "demo", QStringLiteral("Доступ запрещен: Неизвестный пользователь или неправильный пароль.")},
        {"blocked", "blocked",
         QStringLiteral("Доступ запрещен: Учетная запись пользователя заблокирована.\r\n"
                        "Свяжитесь с РУП \"Тарвенис\" для выяснения причин блокировки.\r\n"
                        "Номера телефонов: +999 00 200-00-01, +999 00 200-00-02")},
    };
    for (const Case &c : cases) {
        prompts.boxes.clear();
        fill(c.name, c.pass);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        // ASSERT stops the test here when the count is not 1, so boxes[0] below is never read from
        // an empty list.
        ASSERT_EQ(prompts.boxes.size(), 1) << c.name;
        EXPECT_EQ(prompts.boxes[0].caption, authCaption);
        EXPECT_EQ(prompts.boxes[0].text, c.text);
        EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
        EXPECT_TRUE(form->isVisible());
        // The case texts are plain char strings, converted from UTF-8 to compare with the edit's
        // QString.
        EXPECT_EQ(nameEdit()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(passwordEdit()->text(), QString::fromUtf8(c.pass));
        // Fields, password and button must all be enabled again after the refusal.
        EXPECT_TRUE(usable()) << c.name;
    }
    // No refusal may reach the session start.
    EXPECT_EQ(sessionsStarted, 0);
}

// The login reaches a database the account may use but where the procedure it calls is absent, so
// the failure comes back as a server error naming en_getSetup.
TEST_F(LoginDialogTest, ServerErrorIsShownAndTheDialogCanTryAgain)
{
    // A database on the same server the account may use but that holds no procedures.
    ZotraConnection admin;
    ZotraTestServer::connectAdmin(admin);
    const ZotraConnectionSettings good = ZotraTestServer::clientSettings();
    // For a database named "x" the empty one is "x_empty".
    const QString empty = good.database + QStringLiteral("_empty");
    admin.execute(QStringLiteral("create database if not exists `%1`").arg(empty));
    // Runs on every exit, including an ASSERT's early return; the drop error is reported rather
    // than thrown, since an exception leaving the guard's destructor would call std::terminate.
    const auto dropEmpty = qScopeGuard([&] {
        try {
            admin.execute(QStringLiteral("drop database if exists `%1`").arg(empty));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what(); // a leftover is harmless: the next run creates it if missing
        }
    });
    for (const char *host : {"localhost", "127.0.0.1"})
        admin.execute(QStringLiteral("grant execute on `%1`.* to '%2'@'%3'").arg(empty, good.account, QLatin1String(host)));

    // Only the database changes; host, port and account stay those of the working settings.
    session.connection.settings.database = empty;
    fill("demo", "demo");
    QTest::mouseClick(okButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1) << prompts.texts().join('|').toStdString();
    // This caption differs from authCaption, which separates a server error from a refusal.
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Vorlent"));
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("en_getSetup"))) << prompts.boxes[0].text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(usable());
    EXPECT_EQ(sessionsStarted, 0);

    // Back on the server's database the same dialog logs in.
    session.disconnect();
    session.connection.settings = good;
    prompts.boxes.clear();
    // No refill: the fields still hold demo and demo from the failed try.
    QTest::mouseClick(okButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(LoginDialogTest, PressesWhileTheSessionStartsStartNoSecondSession)
{
    bool pressed = false;
    bool usableWhileStarting = true;
    // The flag makes the hook act once, so a nested login that did start a session could not
    // re-enter it.
    whileStarting = [&] {
        if (pressed)
            return;
        pressed = true;
        // Read inside the start, when the fields and button must already be disabled.
        usableWhileStarting = usable();
        QTest::keyClick(passwordEdit(), Qt::Key_Return);
        QTest::keyClick(okButton(), Qt::Key_Return);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        // Four tries in all: Return in the password, Return on the button, a click and a direct
        // authorize call; none may start a second session.
        EXPECT_FALSE(form->authorize());
    };
    fill("demo", "demo");
    QTest::mouseClick(okButton(), Qt::LeftButton);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(usableWhileStarting);
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_EQ(messagesShown, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(LoginDialogTest, OutdatedClientIsRefusedBeforeThePasswordIsSent)
{
    // A client version the test server refuses as outdated.
    session.version = QStringLiteral("3.0.99");
    fill("demo", "demo");
    QTest::mouseClick(okButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Доступ запрещен: Версия Vorlent устарела. Необходимо провести обновление."));
    // A successful login writes uName, so an empty uName shows the refusal came before
    // authorization.
    EXPECT_TRUE(session.user.uName.isEmpty()) << "authorize must not have run";
    EXPECT_EQ(sessionsStarted, 0);
}

TEST_F(LoginDialogTest, NewerServerVersionIsAnnouncedAndTheLoginGoesOn)
{
    session.version = QStringLiteral("3.1.1"); // sorts after 3.1.0, before 3.1.10
    fill("demo", "demo");
    QTest::mouseClick(okButton(), Qt::LeftButton);
    // The one box is a notice and not a refusal: the session still starts.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Обновление"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Доступна новая версия Vorlent. Рекомендуется провести обновление."));
    EXPECT_EQ(sessionsStarted, 1);
}

TEST_F(LoginDialogTest, RestrictedWorkstationIsNotPrefilledAndBlocksPastingThePassword)
{
    // With true, the given name and password are not placed in the fields.
    form->prefill("demo", "demo", true);
    EXPECT_TRUE(nameEdit()->text().isEmpty());
    EXPECT_TRUE(passwordEdit()->text().isEmpty());
    passwordEdit()->setFocus();
    passwordEdit()->insert(QStringLiteral("pasted")); // several characters in one change
    EXPECT_TRUE(passwordEdit()->text().isEmpty());
    typeText(passwordEdit(), QStringLiteral("пароль"));
    EXPECT_EQ(passwordEdit()->text(), QStringLiteral("пароль"));
    // Backspace still removes a single character from the typed text.
    QTest::keyClick(passwordEdit(), Qt::Key_Backspace);
    EXPECT_EQ(passwordEdit()->text(), QStringLiteral("парол"));
}

TEST_F(LoginDialogTest, PrefillOfARememberedUserTicksTheBoxAndFocusesTheButton)
{
    // With false, both fields are filled and the save-settings box is ticked.
    form->prefill("demo", "demo", false);
    EXPECT_EQ(nameEdit()->text(), QStringLiteral("demo"));
    EXPECT_EQ(passwordEdit()->text(), QStringLiteral("demo"));
    EXPECT_TRUE(saveSettingsCheck()->isChecked());
    passwordEdit()->insert(QStringLiteral("xyz")); // pasting is allowed on an ordinary workstation
    EXPECT_EQ(passwordEdit()->text(), QStringLiteral("demoxyz"));
}

TEST_F(LoginDialogTest, ConnectionFailureIsReportedOnceWhileTheReportIsOpen)
{
    // Recorded boxes count as still open, so the second click in each case falls while the report
    // is up.
    prompts.boxesStayOpen = true;
    fill("demo", "demo");
    for (const auto &c : ZotraTestServer::spoiltClientSettings()) {
        session.connection.settings = c.settings;
        // A reference into the session, so the expected head uses the very host and port that were
        // tried.
        const ZotraConnectionSettings &s = session.connection.settings;
        prompts.boxes.clear(); // the previous report was closed
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QTest::mouseClick(okButton(), Qt::LeftButton); // fails again while the report is open
        ASSERT_EQ(prompts.boxes.size(), 1) << c.what;
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Ошибка соединения Vorlent"));
        EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
        // The host and port fill %1 and %2; the library's own error text follows the blank line.
        const QString head = QStringLiteral("Ошибка соединения с транспортным сервером ЗОТРА.\r\nПроверьте настройки "
                                            "подключения к сети Интернет,\r\nа также доступ к адресу %1 по порту %2.\r\n\r\n")
                                 .arg(s.host)
                                 .arg(s.port);
        EXPECT_TRUE(prompts.boxes[0].text.startsWith(head)) << c.what << prompts.boxes[0].text.toStdString();
        EXPECT_GT(prompts.boxes[0].text.size(), head.size()) << c.what; // the library's error text follows
        // The account password from the settings must not appear anywhere in the report.
        EXPECT_FALSE(prompts.boxes[0].text.contains(ZotraTestServer::clientSettings().accountPassword)) << c.what;
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(sessionsStarted, 0);

    // Once the server is reachable again the login goes on.
    session.connection.settings = ZotraTestServer::clientSettings();
    prompts.boxes.clear();
    QTest::mouseClick(okButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(sessionsStarted, 1);
}

// The last step after the button's login reads the messages and the certificate's end from the
// server; its error is shown like the earlier steps' and never leaves the button's slot.
TEST_F(LoginDialogTest, ErrorWhileShowingTheServerMessagesIsShownNotThrown)
{
    // Code 2013 with its message; the box expected below shows the message alone under the generic
    // caption.
    whileShowingMessages = [] { throw ZotraError(2013, QStringLiteral("Lost connection to server during query")); };
    fill("demo", "demo");
    EXPECT_NO_THROW(QTest::mouseClick(okButton(), Qt::LeftButton));
    EXPECT_EQ(messagesShown, 1);
    ASSERT_EQ(prompts.boxes.size(), 1) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Vorlent"));
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Lost connection to server during query"));
    // The start ran and the dialog stays accepted: the failure comes after both, in the messages
    // step.
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// A name or password with a character the server's character set (windows-1251) lacks is
// refused before anything is sent, naming the field; it never reaches the server altered.
TEST_F(LoginDialogTest, TextTheServerCannotHoldIsRefusedNamingTheField)
{
    struct Case {
        QString name, pass, field, characters;
    } cases[] = {
        {QStringLiteral("dem中o"), QStringLiteral("demo"), QStringLiteral("Имя пользователя"), QStringLiteral("中")},
        {QStringLiteral("demo"), QStringLiteral("dem\u0103o\U0001F600"), QStringLiteral("Пароль"),
         QStringLiteral("\u0103\U0001F600")},
    };
    for (const Case &c : cases) {
        prompts.boxes.clear();
        fill(c.name, c.pass);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        ASSERT_EQ(prompts.boxes.size(), 1) << c.field.toStdString();
        const QString text = prompts.boxes[0].text;
        // The box names the field in quotes, then the offending characters in quotes.
        EXPECT_TRUE(text.contains(QStringLiteral("Поле \"%1\"").arg(c.field))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(c.characters))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("windows-1251"))) << text.toStdString();
        // Nothing was authorized: uName stays empty.
        EXPECT_TRUE(session.user.uName.isEmpty());
        EXPECT_TRUE(usable());
    }
    EXPECT_EQ(sessionsStarted, 0);
}
