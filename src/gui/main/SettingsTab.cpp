/*
 * Builds the settings tab from four groups (password change, default offices, certificates and row
 * colours) and runs each group's work against the shared session. Server calls run under a busy
 * cursor inside runInteractive with the prompts, and their results are reported through the
 * display callback with logging turned off. The tab keeps its own copy of the even and odd row
 * styles. setRowStyles loads that copy. Each colour pick edits it, repaints the samples and emits
 * rowStylesChanged, while the save button only emits rowStylesToBeSaved. Each time the tab is
 * shown, the office fields reload from the session user and the password fields are cleared.
 */
#include "SettingsTab.h"

#include "certificates/CertificateInstallation.h"
#include "certificates/CertificateStore.h"
#include "gui/certificates/CertificateManagerWindow.h"
#include "gui/main/DocumentListModel.h"
#include "gui/common/InteractiveAction.h"
#include "platform/BusyCursor.h"
#include "platform/WholeFile.h"
#include "server/Session.h"
#include "settings/SettingsTabRules.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A field as wide as its longest content (in the font's widest digit, or its password
// character), not as the window.
QLineEdit *edit(const char *name, int maxLength, QWidget *parent, QLineEdit::EchoMode echo = QLineEdit::Normal)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setEchoMode(echo);
    // Normal fields are measured in the digit '0' and password fields in the style's password
    // character, so the width fits maxLength characters as they are drawn.
    const QChar shown = echo == QLineEdit::Password
                            ? QChar(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e))
                            : QLatin1Char('0');
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e);
    // The line edit's own text margins (2 pixels a side, and the cursor).
    const QSize content(e->fontMetrics().horizontalAdvance(QString(maxLength, shown)) + 2 * 2 + 1, e->sizeHint().height());
    // This sets only a maximum, so the layout can still make the field narrower.
    e->setMaximumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, e).width());
    return e;
}

} // namespace

SettingsTab::SettingsTab(Session &session, UserPrompts &prompts, DisplayMessage display, QWidget *parent)
    : QWidget(parent), m_session(session), m_prompts(prompts), m_display(std::move(display))
{
    // The groups stack from top to bottom, and the stretch keeps them at the top of the tab.
    auto *column = new QVBoxLayout(this);
    column->addWidget(buildPasswordGroup());
    column->addWidget(buildOfficesGroup());
    column->addWidget(buildCertificatesGroup());
    column->addWidget(buildColoursGroup());
    column->addStretch();
}

QWidget *SettingsTab::buildPasswordGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Изменение пароля (минимальная длина нового пароля - 6 символов) "), this);
    m_oldPassEdit = edit("oldPassEdit", SettingsTabRules::passwordMaxLength, group, QLineEdit::Password);
    m_newPassEdit = edit("newPassEdit", SettingsTabRules::passwordMaxLength, group, QLineEdit::Password);
    m_confirmPassEdit = edit("confirmPassEdit", SettingsTabRules::passwordMaxLength, group, QLineEdit::Password);
    m_changePassButton = button(QStringLiteral("Сменить пароль"), "changePassButton", group);
    // The button stays disabled until updateChangePassButton finds the three fields acceptable.
    m_changePassButton->setEnabled(false);
    auto *form = new QFormLayout(group);
    form->addRow(SessionFields::currentPassword, m_oldPassEdit);
    form->addRow(SessionFields::newPassword, m_newPassEdit);
    form->addRow(QStringLiteral("Подтверждение"), m_confirmPassEdit);
    form->addRow(QString(), m_changePassButton);
    // Every edit in any of the three fields re-evaluates the button.
    for (QLineEdit *e : {m_oldPassEdit, m_newPassEdit, m_confirmPassEdit}) {
        connect(e, &QLineEdit::textChanged, this, &SettingsTab::updateChangePassButton);
    }
    connect(m_changePassButton, &QPushButton::clicked, this, [this] { runInteractive(m_prompts, [this] { changePassword(); }); });
    return group;
}

QWidget *SettingsTab::buildOfficesGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Настройки выбора ПТО по умолчанию "), this);
    // The office maximum length bounds both the input and the width of the field.
    m_ptoDefEdit = edit("ptoDefEdit", SettingsTabRules::officeMaxLength, group);
    m_ptoDefEkEdit = edit("ptoDefEkEdit", SettingsTabRules::officeMaxLength, group);
    m_changePtoDefButton = button(QStringLiteral("Сохранить"), "changePtoDefButton", group);
    auto *form = new QFormLayout(group);
    form->addRow(SessionFields::defaultOffice, m_ptoDefEdit);
    form->addRow(SessionFields::defaultOfficeEk, m_ptoDefEkEdit);
    form->addRow(QString(), m_changePtoDefButton);
    connect(m_changePtoDefButton, &QPushButton::clicked, this, [this] { runInteractive(m_prompts, [this] { changeOffices(); }); });
    return group;
}

QWidget *SettingsTab::buildCertificatesGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Работа с сертификатами "), this);
    m_getCertificateButton = button(QStringLiteral("Получить личный сертификат"), "getCertificateButton", group);
    m_certificateManagerButton = button(QStringLiteral("Менеджер сертификатов"), "certificateManagerButton", group);
    m_installCertificatesButton = button(QStringLiteral("Установить сертификаты"), "installCertificatesButton", group);
    m_certificateManualButton = button(QStringLiteral("Инструкция по установке"), "certificateManualButton", group);
    auto *row = new QHBoxLayout(group);
    for (QPushButton *b : {m_getCertificateButton, m_certificateManagerButton, m_installCertificatesButton, m_certificateManualButton})
        row->addWidget(b);
    row->addStretch();
    connect(m_getCertificateButton, &QPushButton::clicked, this,
            [this] { runInteractive(m_prompts, [this] { savePersonalCertificate(); }); });
    // Opening the manager and the manual does not go through runInteractive, unlike the two server
    // actions.
    connect(m_certificateManagerButton, &QPushButton::clicked, this, &SettingsTab::showCertificateManager);
    connect(m_installCertificatesButton, &QPushButton::clicked, this,
            [this] { runInteractive(m_prompts, [this] { installCertificates(); }); });
    connect(m_certificateManualButton, &QPushButton::clicked, this, &SettingsTab::openCertificateManual);
    return group;
}

QWidget *SettingsTab::buildColoursGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Цветовая схема "), this);
    // The samples are read-only line edits that serve only as previews; paintSamples colours them.
    const auto sample = [group](const QString &text, const char *name) {
        auto *e = new QLineEdit(text, group);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        QFont bold = e->font();
        bold.setBold(true);
        e->setFont(bold);
        return e;
    };
    m_evenSample = sample(SettingsTabRules::evenSampleText, "evenSample");
    m_oddSample = sample(SettingsTabRules::oddSampleText, "oddSample");
    m_evenBackgroundButton = button(QStringLiteral("Фон"), "evenBackgroundButton", group);
    m_evenTextButton = button(QStringLiteral("Текст"), "evenTextButton", group);
    m_oddBackgroundButton = button(QStringLiteral("Фон"), "oddBackgroundButton", group);
    m_oddTextButton = button(QStringLiteral("Текст"), "oddTextButton", group);
    m_saveColorsButton = button(QStringLiteral("Сохранить"), "saveColorsButton", group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(m_evenSample, 0, 0);
    grid->addWidget(m_evenBackgroundButton, 0, 1);
    grid->addWidget(m_evenTextButton, 0, 2);
    grid->addWidget(m_oddSample, 1, 0);
    grid->addWidget(m_oddBackgroundButton, 1, 1);
    grid->addWidget(m_oddTextButton, 1, 2);
    grid->addWidget(m_saveColorsButton, 2, 0);
    // The empty fourth column takes the extra width, so the samples and buttons keep their natural
    // size.
    grid->setColumnStretch(3, 1);
    // pickColour receives a reference into m_even or m_odd, so the dialog's choice is written
    // straight into the tab's copy.
    connect(m_evenBackgroundButton, &QPushButton::clicked, this, [this] { pickColour(m_even.background, false); });
    connect(m_evenTextButton, &QPushButton::clicked, this, [this] { pickColour(m_even.textColor, true); });
    connect(m_oddBackgroundButton, &QPushButton::clicked, this, [this] { pickColour(m_odd.background, false); });
    connect(m_oddTextButton, &QPushButton::clicked, this, [this] { pickColour(m_odd.textColor, true); });
    // A signal-to-signal connection: the click is forwarded as rowStylesToBeSaved, and nothing in
    // the tab changes.
    connect(m_saveColorsButton, &QPushButton::clicked, this, &SettingsTab::rowStylesToBeSaved);
    return group;
}

void SettingsTab::tell(const QString &text, UserPrompts::Icon icon)
{
    m_display(text, icon, false); // the tab's messages stay out of the log
}

void SettingsTab::setRowStyles(const RowStyle &even, const RowStyle &odd)
{
    // No rowStylesChanged is emitted here, so loading the styles from the window does not set off
    // the window's own handler.
    m_even = even;
    m_odd = odd;
    paintSamples();
}

void SettingsTab::showEvent(QShowEvent *event)
{
    // Each show replaces unsaved office edits with the session user's values.
    m_ptoDefEdit->setText(m_session.user.ptoDef);
    m_ptoDefEkEdit->setText(m_session.user.ptoDefEk);
    // Clearing the fields fires textChanged, which disables the change button again.
    for (QLineEdit *e : {m_oldPassEdit, m_newPassEdit, m_confirmPassEdit})
        e->clear();
    paintSamples();
    // The tab is there for its fields: the keyboard starts at the first one.
    m_oldPassEdit->setFocus();
    QWidget::showEvent(event);
}

// ---- Password and offices -----------------------------------------------------------

void SettingsTab::updateChangePassButton()
{
    // The stored uPass is passed in too, so the old password is checked here before any server
    // call.
    m_changePassButton->setEnabled(SettingsTabRules::canChangePassword(m_session.user.uPass, m_oldPassEdit->text(),
                                                                       m_newPassEdit->text(), m_confirmPassEdit->text()));
}

void SettingsTab::changePassword()
{
    bool changed = false;
    {
        BusyCursor busy;
        changed = m_session.changePass(m_oldPassEdit->text(), m_newPassEdit->text());
    }
    // A false result ends here without a message, and the fields keep their text.
    if (!changed)
        return;
    // Clearing the fields also disables the button through textChanged.
    for (QLineEdit *e : {m_oldPassEdit, m_newPassEdit, m_confirmPassEdit})
        e->clear();
    tell(SettingsTabRules::passwordChanged, UserPrompts::Icon::Information);
}

void SettingsTab::changeOffices()
{
    bool changed = false;
    {
        BusyCursor busy;
        changed = m_session.changePtoDef(m_ptoDefEdit->text(), m_ptoDefEkEdit->text());
    }
    if (changed)
        tell(SettingsTabRules::officesChanged, UserPrompts::Icon::Information);
}

// ---- Certificates ---------------------------------------------------------------------

void SettingsTab::savePersonalCertificate()
{
    CertificateInstallation::Fetched fetched;
    {
        BusyCursor busy;
        fetched = CertificateInstallation::fetchPersonal(m_session);
    }
    // No DER data means the fetch failed; its error text is shown, and no file dialog opens.
    if (!fetched.der) {
        tell(fetched.errorMessage, UserPrompts::Icon::Error);
        return;
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("certificateFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(CertificateInstallation::fileFilter);
    // The proposed file name is derived from the user's certificate serial.
    dialog.selectFile(CertificateInstallation::proposedFileName(m_session.user.certSerial));
    // A cancelled dialog or an empty selection writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    // The write's error text goes into the message together with the path.
    if (!writeWholeFile(path, *fetched.der, &error))
        tell(writeFailedText(path, error), UserPrompts::Icon::Error);
}

void SettingsTab::installCertificates()
{
    CertificateInstallation::FromServer outcome;
    {
        BusyCursor busy;
        outcome = CertificateInstallation::installFromServer(m_session, CertificateStore::defaultLocation());
    }
    if (!outcome.fetched) {
        tell(outcome.message, UserPrompts::Icon::Error);
        return;
    }
    // After a successful install, the manager is opened, or reloaded if it is already open, so the
    // new certificates can be seen.
    tell(outcome.message, UserPrompts::Icon::Information);
    showCertificateManager();
}

void SettingsTab::showCertificateManager()
{
    // The first call creates the manager, which deletes itself when closed. Later calls reload the
    // existing window instead of making another.
    if (!m_certificateManager) {
        m_certificateManager = new CertificateManagerWindow(CertificateStore::defaultLocation(), m_prompts, window());
        m_certificateManager->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_certificateManager->reload();
    }
    // Whether new or reused, the window is shown, raised and activated.
    m_certificateManager->show();
    m_certificateManager->raise();
    m_certificateManager->activateWindow();
}

void SettingsTab::openCertificateManual()
{
    // The manual's address comes from the session's setup.
    QDesktopServices::openUrl(QUrl(m_session.setup.certHelpURL));
}

// ---- Colours --------------------------------------------------------------------------

void SettingsTab::pickColour(WinColor &colour, bool isText)
{
    QColor initial = winColorToQColor(colour);
    // An unset or invalid stored colour starts the dialog at the palette's Text or Base colour,
    // according to isText.
    if (!initial.isValid())
        initial = palette().color(isText ? QPalette::Text : QPalette::Base);
    QColorDialog dialog(initial, this);
    dialog.setObjectName(QStringLiteral("colourDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling leaves the style unchanged and emits nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    colour = qColorToWinColor(dialog.selectedColor());
    paintSamples();
    // The window receives both styles even though only one colour changed.
    emit rowStylesChanged(m_even, m_odd);
}

void SettingsTab::paintSamples()
{
    // The samples show what the lists show.
    const RowColors colors = rowColorsOf(m_even, m_odd);
    // Row 0 stands for the even style and row 1 for the odd one. When a role gives no valid
    // colour, the default palette colour is used.
    const auto paint = [&colors](QLineEdit *sample, int row) {
        QPalette p = sample->palette();
        const QVariant background = colors.forRow(row, Qt::BackgroundRole);
        const QVariant text = colors.forRow(row, Qt::ForegroundRole);
        p.setColor(QPalette::Base, background.isValid() ? background.value<QColor>() : QPalette().color(QPalette::Base));
        p.setColor(QPalette::Text, text.isValid() ? text.value<QColor>() : QPalette().color(QPalette::Text));
        sample->setPalette(p);
    };
    paint(m_evenSample, 0);
    paint(m_oddSample, 1);
}
