/*
 * Drives `SessionLogin::logIn` against the test server, with the version limits written into the
 * global setup row and restored after each test. Each table case runs twice, once with a
 * `RecordingPrompts` and once with no prompts. The outcome's step, caption and text must be the
 * same both times. Message boxes appear only with prompts: an error box when login fails and an
 * information box when an update notice is due. A second test shows that a connection failure
 * opens one box however many attempts fail while it stays open.
 */
#include "RecordingPrompts.h"
#include "ZotraTestServer.h"

#include "server/SessionLogin.h"

#include <gtest/gtest.h>

namespace {

using Step = LoginOutcome::Step;

// The exact text the information box must carry when the server offers a newer version.
const QString updateText = QStringLiteral("Доступна новая версия Vorlent. Рекомендуется провести обновление.");

// Each case runs on the global setup row and puts it back.
class SessionLoginTest : public ZotraSessionTest
{
protected:
    // Writes both limits to setup row 1, which every login in this process reads.
    void setVersions(const QString &minVersion, const QString &currVersion)
    {
        admin.execute(QStringLiteral("update setup set min_version = :minv, curr_version = :maxv where id = 1"),
                      {{QStringLiteral("minv"), minVersion}, {QStringLiteral("maxv"), currVersion}});
    }
    // Puts back the limits under which demo logs in with no update notice, as the first case
    // shows, so later tests start from that state.
    void TearDown() override { setVersions(QStringLiteral("3.1.0"), QStringLiteral("3.1.10")); }
};

// One login case: the credentials, the version limits to set, the step expected to end the login,
// and the caption and text expected in the report. `updateNotice` says whether an information box
// must follow.
struct LoginCase {
    const char *login, *pass;
    const char *minVersion, *currVersion;
    Step step;
    const char *caption;
    const char *text; // the text, or its beginning when followed by the help phones
    bool updateNotice;
};

TEST_F(SessionLoginTest, OutcomeOfEachStepAndItsReport)
{
    const LoginCase cases[] = {
        {"demo", "demo", "3.1.0", "3.1.10", Step::LoggedIn, "", "", false},
        // A newer version on the server: the login goes on after the notice.
        {"demo", "demo", "3.1.0", "3.1.9", Step::LoggedIn, "", "", true},
        {"demo", "Demo", "3.1.0", "3.1.10", Step::Authorize, "Ошибка авторизации",
         "Доступ запрещен: Неизвестный пользователь или неправильный пароль.", false},
        {"nobody", "demo", "3.1.0", "3.1.10", Step::Authorize, "Ошибка авторизации",
         "Доступ запрещен: Неизвестный пользователь или неправильный пароль.", false},
        // Blocked: the help phones follow, and no update notice even when one is due.
        {"blocked", "blocked", "3.1.0", "3.1.9", Step::Blocked, "Ошибка авторизации",
         "Доступ запрещен: Учетная запись пользователя заблокирована.\r\n"
         "Свяжитесь с РУП \"Тарвенис\" для выяснения причин блокировки.\r\n"
         "Номера телефонов: ",
         false},
        // 3.1.10 sorts before 3.1.9 as plain text: refused before the password is looked at.
        {"demo", "wrong", "3.1.9", "3.1.9", Step::Version, "Ошибка авторизации",
         "Доступ запрещен: Версия Vorlent устарела. Необходимо провести обновление.", false},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.pass + " min " + c.minVersion);
        setVersions(QString::fromUtf8(c.minVersion), QString::fromUtf8(c.currVersion));
        // With no prompts (`nullptr`) the outcome must match the run with prompts, and no box is
        // recorded.
        for (const bool told : {true, false}) {
            RecordingPrompts prompts;
            // A new session per attempt, so nothing from an earlier login carries over into the
            // outcome.
            Session fresh;
            fresh.connection.settings = session.connection.settings;
            const LoginOutcome outcome =
                SessionLogin::logIn(fresh, QString::fromUtf8(c.login), QString::fromUtf8(c.pass), told ? &prompts : nullptr);
            EXPECT_EQ(outcome.step, c.step);
            EXPECT_EQ(outcome.loggedIn(), c.step == Step::LoggedIn);
            EXPECT_EQ(outcome.caption, QString::fromUtf8(c.caption));
            QString expected = QString::fromUtf8(c.text);
            // The blocked text ends with the help phones read into `fresh.setup` during login. The
            // `ASSERT` makes sure that suffix is not empty, so the comparison really checks it.
            if (c.step == Step::Blocked) {
                ASSERT_FALSE(fresh.setup.helpPhones.isEmpty());
                expected += fresh.setup.helpPhones;
            }
            EXPECT_EQ(outcome.text, expected);

            // The boxes expected, in the order they must have been shown.
            QList<RecordingPrompts::Box> shown;
            if (told) {
                if (!outcome.loggedIn())
                    shown.append({outcome.caption, outcome.text, UserPrompts::Icon::Error});
                if (c.updateNotice)
                    shown.append({QStringLiteral("Обновление"), updateText, UserPrompts::Icon::Information});
            }
            // On a count mismatch the recorded texts are printed, joined by "|".
            ASSERT_EQ(prompts.boxes.size(), shown.size()) << prompts.texts().join(u'|').toStdString();
            for (qsizetype i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(prompts.boxes[i].caption, shown[i].caption);
                EXPECT_EQ(prompts.boxes[i].text, shown[i].text);
                EXPECT_EQ(prompts.boxes[i].icon, shown[i].icon);
            }
            // A successful login stores the login name as the session's user name.
            if (outcome.loggedIn()) {
                EXPECT_EQ(fresh.user.uName, QString::fromUtf8(c.login));
            }
        }
    }
}

// With `boxesStayOpen` the first error box is never closed, so the second failed attempt still
// returns the `Connect` outcome but adds no box. The text is fixed lines naming the host and port,
// then a blank line, then the server's reason. The length check requires at least one character
// after that blank line.
TEST_F(SessionLoginTest, ConnectionFailureIsToldOnceWhileItsBoxIsOpen)
{
    Session unreachable;
    unreachable.connection.settings = session.connection.settings;
    unreachable.connection.settings.host = QStringLiteral("127.0.0.1");
    unreachable.connection.settings.port = 1;
    RecordingPrompts prompts;
    prompts.boxesStayOpen = true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const LoginOutcome outcome =
            SessionLogin::logIn(unreachable, QStringLiteral("demo"), QStringLiteral("demo"), &prompts);
        EXPECT_EQ(outcome.step, Step::Connect);
        EXPECT_EQ(outcome.caption, QStringLiteral("Ошибка соединения Vorlent"));
        EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("Ошибка соединения с транспортным сервером ЗОТРА.\r\n"
                                                           "Проверьте настройки подключения к сети Интернет,\r\n"
                                                           "а также доступ к адресу 127.0.0.1 по порту 1.\r\n\r\n")))
            << outcome.text.toStdString();
        EXPECT_GT(outcome.text.size(), outcome.text.indexOf(QStringLiteral("\r\n\r\n")) + 4); // the server's reason
    }
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Ошибка соединения Vorlent"));
}

} // namespace
