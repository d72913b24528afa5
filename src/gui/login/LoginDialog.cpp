/*
 * Builds the login window and runs a login attempt from it. Enter in the name field moves to the
 * password, Enter in the password field starts authorize(), and Enter on the OK button acts as its
 * click. authorize() disables the inputs, runs logIn() through runInteractive, and restores the
 * inputs and focus when the attempt fails. A successful logIn() records the remember choice, shows
 * a wait text, runs the startSession callback and accepts the dialog. On a restricted workstation
 * nothing is prefilled, and a password that grows by more than one character at once is cleared.
 */
#include "LoginDialog.h"

#include "gui/common/InteractiveAction.h"
#include "server/Session.h"
#include "server/SessionLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both fields share this centred, larger font.
QLineEdit *loginField(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(QFont(QStringLiteral("Tahoma"), 12));
    return e;
}
} // namespace

LoginDialog::LoginDialog(Session &session, UserPrompts &prompts, std::function<void()> startSession,
                         std::function<void(QWidget *)> showMessages, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts), m_startSession(std::move(startSession)), m_showMessages(std::move(showMessages))
{
    setWindowTitle(QStringLiteral("Vorlent - авторизация"));
    setFixedSize(416, 254);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(SessionFields::login, this));
    m_nameEdit = loginField(this);
    layout->addWidget(m_nameEdit);
    layout->addWidget(new QLabel(SessionFields::password, this));
    m_passwordEdit = loginField(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_passwordEdit);
    m_saveSettingsCheck = new QCheckBox(QStringLiteral("запомнить на этом компьютере"), this);
    layout->addWidget(m_saveSettingsCheck);

    auto *buttons = new QHBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("Войти в систему"), this);
    m_okButton->setFixedSize(185, 41);
    m_cancelButton = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    // The label shows the version until logIn() replaces it with the wait text.
    m_statusLabel = new QLabel(QStringLiteral("Версия ") + m_session.version, this);
    layout->addWidget(m_statusLabel);

    // Enter is handled by the fields themselves, never by a default button.
    m_okButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    // The filter consumes Enter on these three widgets, so that press never reaches the dialog's
    // own key handling.
    m_nameEdit->installEventFilter(this);
    m_passwordEdit->installEventFilter(this);
    m_okButton->installEventFilter(this);
    connect(m_okButton, &QPushButton::clicked, this, &LoginDialog::onOkClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &LoginDialog::onPasswordChanged);

    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_saveSettingsCheck->setObjectName(QStringLiteral("saveSettingsCheck"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
}

void LoginDialog::prefill(const QString &userName, const QString &password, bool restrictedWorkstation)
{
    // The flag is set before the early return, so the paste check applies even though a restricted
    // workstation gets no prefill and an unchecked box.
    m_noPaste = restrictedWorkstation;
    if (restrictedWorkstation)
        return;
    m_nameEdit->setText(userName);
    m_passwordEdit->setText(password);
    // A prefilled name means the settings were remembered. Focus goes to OK so that Enter there
    // logs in at once through onOkClicked().
    m_saveSettingsCheck->setChecked(!userName.isEmpty());
    if (!userName.isEmpty())
        m_okButton->setFocus();
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main keyboard's key and Enter is the keypad's. Enter in the password field
        // calls authorize() directly, so server messages follow only the button path.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_nameEdit)
                m_passwordEdit->setFocus();
            else if (watched == m_passwordEdit)
                authorize();
            else if (watched == m_okButton)
                onOkClicked();
            // The event is consumed so no other handler acts on the same press.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::onPasswordChanged(const QString &text)
{
    // Typing adds one character per change; a paste adds several at once.
    if (m_noPaste && text.size() > m_previousPass.size() + 1) {
        // The stored text is emptied first, so the textChanged caused by clear() (an empty text)
        // passes the check.
        m_previousPass.clear();
        m_passwordEdit->clear();
        return;
    }
    m_previousPass = text;
}

void LoginDialog::onOkClicked()
{
    // The last step reads from the server too; its failure must not leave the slot.
    if (authorize() && m_showMessages)
        runInteractive(m_prompts, [this] { m_showMessages(this); });
}

void LoginDialog::setInputsEnabled(bool on)
{
    m_nameEdit->setEnabled(on);
    m_passwordEdit->setEnabled(on);
    m_okButton->setEnabled(on);
}

bool LoginDialog::authorize()
{
    // A press while the session starts (its first refresh may run an event loop) starts no second one.
    if (m_loggingIn)
        return false;
    m_loggingIn = true;
    // Focus is remembered before the inputs are disabled, because disabling them moves focus away.
    QWidget *focused = focusWidget();
    setInputsEnabled(false);
    bool loggedIn = false;
    // A server error ends this attempt only; the user may try again.
    runInteractive(m_prompts, [&] { loggedIn = logIn(); });
    // The guard is reset on every outcome, so a failed attempt allows a new one.
    m_loggingIn = false;
    // On success the dialog has already accepted, and its inputs stay disabled.
    if (!loggedIn) {
        setInputsEnabled(true);
        if (focused)
            focused->setFocus();
    }
    return loggedIn;
}

bool LoginDialog::logIn()
{
    // The refusals and notices are shown as message boxes by the login itself.
    if (!SessionLogin::logIn(m_session, m_nameEdit->text(), m_passwordEdit->text(), &m_prompts).loggedIn())
        return false;
    // The remember choice is stored only after the server accepted the login.
    m_session.user.uSaveSettings = m_saveSettingsCheck->isChecked();
    m_statusLabel->setText(QStringLiteral("Выполняется вход в систему. Подождите..."));
    // The repaint and processEvents make the wait text visible before startSession may block. User
    // input is excluded so no clicks or keys are handled meanwhile.
    m_statusLabel->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_startSession)
        m_startSession();
    // The dialog accepts only after startSession has returned.
    accept();
    return true;
}
