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
    nameEdit = loginField(this);
    layout->addWidget(nameEdit);
    layout->addWidget(new QLabel(SessionFields::password, this));
    passwordEdit = loginField(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(passwordEdit);
    saveSettingsCheck = new QCheckBox(QStringLiteral("запомнить на этом компьютере"), this);
    layout->addWidget(saveSettingsCheck);

    auto *buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("Войти в систему"), this);
    okButton->setFixedSize(185, 41);
    cancelButton = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    statusLabel = new QLabel(QStringLiteral("Версия ") + m_session.version, this);
    layout->addWidget(statusLabel);

    // Enter is handled by the fields themselves, never by a default button.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    nameEdit->installEventFilter(this);
    passwordEdit->installEventFilter(this);
    okButton->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &LoginDialog::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(passwordEdit, &QLineEdit::textChanged, this, &LoginDialog::onPasswordChanged);

    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    saveSettingsCheck->setObjectName(QStringLiteral("saveSettingsCheck"));
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
}

void LoginDialog::prefill(const QString &userName, const QString &password, bool restrictedWorkstation)
{
    m_noPaste = restrictedWorkstation;
    if (restrictedWorkstation)
        return;
    nameEdit->setText(userName);
    passwordEdit->setText(password);
    saveSettingsCheck->setChecked(!userName.isEmpty());
    if (!userName.isEmpty())
        okButton->setFocus();
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == nameEdit)
                passwordEdit->setFocus();
            else if (watched == passwordEdit)
                authorize();
            else if (watched == okButton)
                onOkClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::onPasswordChanged(const QString &text)
{
    // Typing adds one character per change; a paste adds several at once.
    if (m_noPaste && text.size() > m_previousPass.size() + 1) {
        m_previousPass.clear();
        passwordEdit->clear();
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
    nameEdit->setEnabled(on);
    passwordEdit->setEnabled(on);
    okButton->setEnabled(on);
}

bool LoginDialog::authorize()
{
    // A press while the session starts (its first refresh may run an event loop) starts no second one.
    if (m_loggingIn)
        return false;
    m_loggingIn = true;
    QWidget *focused = focusWidget();
    setInputsEnabled(false);
    bool loggedIn = false;
    // A server error ends this attempt only; the user may try again.
    runInteractive(m_prompts, [&] { loggedIn = logIn(); });
    m_loggingIn = false;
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
    if (!SessionLogin::logIn(m_session, nameEdit->text(), passwordEdit->text(), &m_prompts).loggedIn())
        return false;
    m_session.user.uSaveSettings = saveSettingsCheck->isChecked();
    statusLabel->setText(QStringLiteral("Выполняется вход в систему. Подождите..."));
    statusLabel->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_startSession)
        m_startSession();
    accept();
    return true;
}
