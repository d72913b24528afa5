/*
 * Runs one login attempt step by step, stopping at the first refusal and returning that step with
 * its caption and text. Each step relies on the one before: the version check needs the setup
 * read, and the ban check needs the user filled by authorize. Boxes are shown only when prompts is
 * given.
 */
#include "SessionLogin.h"

#include "Session.h"
#include "SetupRules.h"
#include "platform/UserPrompts.h"

namespace {
const QString authCaption = QStringLiteral("Ошибка авторизации");
const QString connectionErrorCaption = QStringLiteral("Ошибка соединения Vorlent");

QString connectionErrorText(const QString &server, int port, const QString &error)
{
    return QStringLiteral("Ошибка соединения с транспортным сервером ЗОТРА.\r\n"
                          "Проверьте настройки подключения к сети Интернет,\r\n"
                          "а также доступ к адресу ")
           + server + QStringLiteral(" по порту ") + QString::number(port) + QStringLiteral(".\r\n\r\n") + error;
}
} // namespace

LoginOutcome SessionLogin::logIn(Session &session, const QString &login, const QString &password,
                                 UserPrompts *prompts)
{
    // Shows the refusal as an error box when prompts exist, and returns the same caption and text
    // in the outcome.
    const auto refuse = [prompts](LoginOutcome::Step step, const QString &caption, const QString &text) {
        if (prompts)
            prompts->message(caption, text, UserPrompts::Icon::Error);
        return LoginOutcome {step, caption, text};
    };

    // connect gives a text only on failure; the report appends it to the host and port taken from
    // the connection settings.
    if (const std::optional<QString> error = session.connect()) {
        LoginOutcome outcome {
            LoginOutcome::Step::Connect, connectionErrorCaption,
            connectionErrorText(session.connection.settings.host, session.connection.settings.port, *error)};
        // One report at a time: another failure while it is still open adds no second box.
        if (prompts && !prompts->isShowing(connectionErrorCaption))
            prompts->message(outcome.caption, outcome.text, UserPrompts::Icon::Error);
        return outcome;
    }
    // A missing setup row shows no box in the window.
    if (!session.readSetup())
        return {LoginOutcome::Step::ReadSetup, QString(), QStringLiteral("Транспортный сервер не передал настройки.")};
    // A client older than the server's minimum version is refused before any credentials are sent.
    if (versionSortsBefore(session.version, session.setup.minVersion))
        return refuse(LoginOutcome::Step::Version, authCaption,
                      QStringLiteral("Доступ запрещен: Версия Vorlent устарела. Необходимо провести обновление."));
    const QString systemUser = session.systemUserName();
    // An empty system user name is only reported; the login goes on and authorize receives the
    // empty name.
    if (systemUser.isEmpty() && prompts)
        prompts->message(
            QStringLiteral("Ошибка"),
            QStringLiteral("Ошибка при получении имени пользователя: имя владельца процесса не определено"),
            UserPrompts::Icon::Error);
    if (session.authorize(login, password, systemUser) == 0)
        return refuse(LoginOutcome::Step::Authorize, authCaption,
                      QStringLiteral("Доступ запрещен: Неизвестный пользователь или неправильный пароль."));
    // Any cs_ban of 1 or more blocks the account, checked after authorize has filled user; the
    // text ends with the setup's help phones.
    if (session.user.userBan >= 1)
        return refuse(LoginOutcome::Step::Blocked, authCaption,
                      QStringLiteral("Доступ запрещен: Учетная запись пользователя заблокирована.\r\n"
                                     "Свяжитесь с РУП \"Тарвенис\" для выяснения причин блокировки.\r\n"
                                     "Номера телефонов: ")
                          + session.setup.helpPhones);
    // The update notice is informational and does not stop the login.
    if (session.setup.isUpdateAvailable && prompts)
        prompts->message(QStringLiteral("Обновление"),
                         QStringLiteral("Доступна новая версия Vorlent. Рекомендуется провести обновление."),
                         UserPrompts::Icon::Information);
    // A default outcome: step LoggedIn with an empty caption and text.
    return {};
}
