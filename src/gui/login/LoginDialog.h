#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;
class UserPrompts;

// The login dialog shown before the main window.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    // startSession prepares the main window for the user and runs the first refresh;
    // showMessages shows the server messages after a login by the button.
    // prompts: the refusals, notices and server errors of the login.
    LoginDialog(Session &session, UserPrompts &prompts, std::function<void()> startSession,
                std::function<void(QWidget *)> showMessages, QWidget *parent = nullptr);

    // Pre-filling by the start-up sequence.
    void prefill(const QString &userName, const QString &password, bool restrictedWorkstation);

    // The login; true when the session started and the dialog closed with OK. Server errors are
    // shown; a call while an attempt runs returns false at once.
    bool authorize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each widget carries its member name as object name.
    QLineEdit *m_nameEdit;
    QLineEdit *m_passwordEdit;
    QCheckBox *m_saveSettingsCheck;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QLabel *m_statusLabel;
    bool m_noPaste = false;

    void onOkClicked();
    // One attempt; server errors are thrown.
    bool logIn();
    // Name, password and button; off while an attempt runs.
    void setInputsEnabled(bool on);
    void onPasswordChanged(const QString &text);

    Session &m_session;
    UserPrompts &m_prompts;
    std::function<void()> m_startSession;
    std::function<void(QWidget *)> m_showMessages;
    QString m_previousPass;
    bool m_loggingIn = false;
};
