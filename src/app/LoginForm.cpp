/*
 * Shows the login dialog and carries out authorisation against the data module. In order, it reads
 * the setup, checks the version, checks the credentials and checks for a ban, and only then starts
 * the session and accepts the dialog. The Enter key is routed through an event filter so that it
 * moves between fields or submits. On a restricted workstation, nothing is prefilled and any paste
 * into the password field is undone.
 */
#include "LoginForm.h"

#include "platform/UserPrompts.h"
#include "server/DMUnit.h"
#include "server/SetupRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString authCaption = QStringLiteral("Ошибка авторизации");

// Both login fields share the same centred, large font.
QLineEdit *loginField(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(QFont(QStringLiteral("Tahoma"), 12));
    return e;
}
} // namespace

TLoginForm::TLoginForm(TDM &dm, std::function<void()> startSession, std::function<void(QWidget *)> showMessages,
                       QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_startSession(std::move(startSession))
    , m_showMessages(std::move(showMessages))
{
    setWindowTitle(QStringLiteral("Vorlent - авторизация"));
    // A fixed size keeps the layout's controls at the positions the dialog expects.
    setFixedSize(416, 254);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Имя пользователя"), this));
    cxName = loginField(this);
    layout->addWidget(cxName);
    layout->addWidget(new QLabel(QStringLiteral("Пароль"), this));
    cxPass = loginField(this);
    cxPass->setEchoMode(QLineEdit::Password);
    layout->addWidget(cxPass);
    cxSaveSettings = new QCheckBox(QStringLiteral("запомнить на этом компьютере"), this);
    layout->addWidget(cxSaveSettings);

    auto *buttons = new QHBoxLayout;
    cxOK = new QPushButton(QStringLiteral("Войти в систему"), this);
    cxOK->setFixedSize(185, 41);
    cxCancel = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(cxOK);
    buttons->addWidget(cxCancel);
    layout->addLayout(buttons);
    cxStatus = new QLabel(QStringLiteral("Версия ") + m_dm.currVersion, this);
    layout->addWidget(cxStatus);

    // Enter is handled by the fields themselves, never by a default button.
    cxOK->setAutoDefault(false);
    cxCancel->setAutoDefault(false);
    // The OK button is filtered too, so that Enter while it has focus runs cxOKClick rather than a
    // default-button action.
    cxName->installEventFilter(this);
    cxPass->installEventFilter(this);
    cxOK->installEventFilter(this);
    connect(cxOK, &QPushButton::clicked, this, &TLoginForm::cxOKClick);
    connect(cxCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxPass, &QLineEdit::textChanged, this, &TLoginForm::cxPassChange);
}

void TLoginForm::prefill(const QString &userName, const QString &password, bool restrictedWorkstation)
{
    // The restriction is recorded before the early return, so the paste check applies even though
    // nothing is prefilled.
    noPaste = restrictedWorkstation;
    if (restrictedWorkstation)
        return;
    cxName->setText(userName);
    cxPass->setText(password);
    // A saved user name means the settings were remembered, so the checkbox is ticked and focus
    // goes straight to the OK button.
    cxSaveSettings->setChecked(!userName.isEmpty());
    if (!userName.isEmpty())
        cxOK->setFocus();
}

bool TLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == cxName)
                cxPass->setFocus();
            else if (watched == cxPass)
                authorize();
            else if (watched == cxOK)
                cxOKClick();
            // Enter is consumed in all three watched widgets, even when none of the branches above
            // match.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::cxPassChange(const QString &text)
{
    // Typing adds one character per change; a paste adds several at once.
    if (noPaste && text.size() > m_previousPass.size() + 1) {
        m_previousPass.clear();
        cxPass->clear();
        return;
    }
    m_previousPass = text;
}

void TLoginForm::cxOKClick()
{
    // Server messages are shown only after a successful login, and only when a callback was given.
    if (authorize() && m_showMessages)
        m_showMessages(this);
}

bool TLoginForm::authorize()
{
    UserPrompts &prompts = UserPrompts::instance();
    // A failed setup read returns without a message box of its own.
    if (!m_dm.readSetup())
        return false;
    // The version check comes before the credentials, so an outdated client is refused even with a
    // correct password.
    if (versionSortsBefore(m_dm.currVersion, m_dm.SI.minVersion)) {
        prompts.message(authCaption,
                        QStringLiteral("Доступ запрещен: Версия Vorlent устарела. Необходимо провести обновление."),
                        UserPrompts::Icon::Error);
        return false;
    }
    const QString windowsUser = m_dm.GetUserName_Windows();
    // A result of 0 from authorize means an unknown user or a wrong password.
    if (m_dm.authorize(cxName->text(), cxPass->text(), windowsUser) == 0) {
        prompts.message(authCaption,
                        QStringLiteral("Доступ запрещен: Неизвестный пользователь или неправильный пароль."),
                        UserPrompts::Icon::Error);
        return false;
    }
    // Any ban level of 1 or above refuses the login and shows the help phones from the setup.
    if (m_dm.UI.userBan >= 1) {
        prompts.message(authCaption,
                        QStringLiteral("Доступ запрещен: Учетная запись пользователя заблокирована.\r\n"
                                       "Свяжитесь с РУП \"Тарвенис\" для выяснения причин блокировки.\r\n"
                                       "Номера телефонов: ")
                            + m_dm.SI.helpPhones,
                        UserPrompts::Icon::Error);
        return false;
    }
    // An available update is only advised; the login continues.
    if (m_dm.SI.isUpdateAvailable)
        prompts.message(QStringLiteral("Обновление"),
                        QStringLiteral("Доступна новая версия Vorlent. Рекомендуется провести обновление."),
                        UserPrompts::Icon::Information);
    // The checkbox is stored before the session starts, so the session can act on it.
    m_dm.UI.uSaveSettings = cxSaveSettings->isChecked();
    cxStatus->setText(QStringLiteral("Выполняется вход в систему. Подождите..."));
    cxStatus->repaint();
    // The status text is painted, and pending non-input events are processed, before the session
    // start, which may block; user input is excluded so that no second click can arrive.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_startSession)
        m_startSession();
    // The dialog is accepted only after the session start has returned.
    accept();
    return true;
}
