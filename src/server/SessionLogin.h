#pragma once
#include <QString>

class Session;
class UserPrompts;

// The outcome of one login attempt: success, or the step that refused it with the caption and
// the text of its report.
struct LoginOutcome {
    enum class Step { LoggedIn,
                      Connect,
                      ReadSetup,
                      Version,
                      Authorize,
                      Blocked };

    Step step = Step::LoggedIn;
    QString caption;
    QString text;

    bool loggedIn() const { return step == Step::LoggedIn; }
};

// The login checks shared by the login dialog and the agent: connect, read the setup, refuse an
// outdated client, authorize, refuse a blocked account. Server errors of the calls are thrown.
class SessionLogin
{
public:
    // With prompts, a refusal and the notices of a successful login are told in boxes, as the
    // login dialog shows them: a connection failure once while its box is open, nothing for a
    // missing setup row, the missing system user name, the update notice. Without, nothing is
    // told; the caller tells the outcome.
    static LoginOutcome logIn(Session &session, const QString &login, const QString &password, UserPrompts *prompts);
};
