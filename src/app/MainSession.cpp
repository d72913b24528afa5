// The session's frame: settings read at start-up, the login, the status bar, and the
// settings written back at close.
#include "MainUnit.h"
#include "MainWindowText.h"

#include "DocumentListModel.h"
#include "LoginForm.h"
#include "RefreshRules.h"
#include "RememberedPassword.h"
#include "TrayNotifier.h"
#include "certificates/KeyPresence.h"
#include "document/CommonUtils.h"
#include "document/SignComponents.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/MachineKey.h"
#include "platform/UserPrompts.h"
#include "server/DMUnit.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using MainWindowText::caption;

// Needs m_machineKey, which startUp sets first. It also needs the grid models, which buildWindow
// has already created.
void TVorlentForm::readSettings()
{
    const IniFile ini(m_settingsPath);
    m_settings.read(ini, m_machineKey);
    const AppSettings &s = m_settings;
    UVDInbox = s.uvdInbox;
    UVDOutbox = s.uvdOutbox;
    // Without this setting, tray stays null, and every later use of it checks for that.
    if (s.trayIcon)
        buildTrayIcon();
    doDeleteDocument = s.deleteCompletedDocuments;
    Log::setEnabled(s.logging);
    // The first scheduled refresh falls one refresh period after start-up.
    nextRefreshTime = QDateTime::currentDateTime().addSecs(RefreshRules::refreshPeriodSeconds);
    documentsPath = s.documentsPath;
    evenStyle = s.evenStyle;
    oddStyle = s.oddStyle;
    applyRowStyles();
    pingInterval = s.pingInterval;
    m_dm->UI.msgMode = s.showMessageMode;
    // "CryptoXML" counts only when the signing library's SignXML was found at start.
    m_dm->SI.useCryptoXML = SignComponents::useCryptoXml(SigningLibrary::instance().hasSignXml(), s.cryptoXML);
    setMaxUnzippedSize(s.maxDocumentSize);
    setCustomsServiceNamespace(s.customsServiceNamespace);
    m_dm->SI.ptoDBPath = s.ptoDBPath;
    m_dm->SI.ptoDBUser = s.ptoDBUser;
    m_dm->SI.ptoDBPassw = s.ptoDBPassw;
    m_dm->SI.ptoDepartment = s.ptoDepartment;
    // The branch is not read from the file. It is derived from the department setting.
    m_dm->SI.branchId = branchFromDepartment(s.ptoDepartment);
}

void TVorlentForm::applyRowStyles()
{
    documentsModel->setRowStyles(evenStyle, oddStyle);
    archiveModel->setRowStyles(evenStyle, oddStyle);
}

// saveStyles starts false on each run. FormClose passes it on, so the row styles are saved only if
// something sets it during the session.
bool TVorlentForm::startUp()
{
    saveStyles = false;
    m_machineKey = machineKey();
    readSettings();

    // A line of 47 '=' characters separates this run from earlier ones in the log.
    writeLog(QString(47, QLatin1Char('=')));
    writeLog(windowTitle());
    // The stored password is unscrambled with the same machine key that readSettings used.
    const QString rememberedPassword = RememberedPassword::unscramble(m_settings.userPass, m_machineKey);
    if (tray)
        tray->setHint(QStringLiteral("Vorlent ") + m_dm->currVersion);

    // The connection settings must be in the session object before the login dialog runs, because
    // the dialog logs in through *m_dm.
    ZotraConnectionSettings &connection = m_dm->MC.settings;
    connection.host = m_settings.serverAddress;
    connection.port = m_settings.serverPort;
    connection.database = m_settings.database;
    connection.account = m_settings.account;
    connection.accountPassword = m_settings.accountPassword;

    // The session starts with the first refresh, forced, before the dialog closes.
    const auto startSession = [this] {
        Login();
        RefreshData(true);
    };
    // The login gets the session, the callback that starts the session, and a callback that shows
    // the server messages of type filter 0 over whatever widget it names.
    TLoginForm login(*m_dm, startSession, [this](QWidget *owner) { ShowMessages(owner, 0); });
    // While the dialog is open, activateFromAnotherStart brings it to the front. The pointer is
    // cleared right after exec() because the dialog is a local object destroyed when this function
    // returns.
    m_loginForm = &login;
    login.prefill(m_settings.userName, rememberedPassword, m_settings.restrictedWorkstation);
    const bool loggedIn = login.exec() == QDialog::Accepted;
    m_loginForm = nullptr;
    // m_loggedIn stays false on this path, so FormClose writes nothing to the settings file.
    if (!loggedIn)
        return false;
    m_loggedIn = true;

    // This replaces whatever restriction the login set, and FormClose saves that value in
    // session.restriction.
    if (m_settings.restrictedWorkstation)
        m_dm->UI.restriction = 4;
    fillStatusBar();
    pingTime = QDateTime::currentDateTime();
    // This matches pageControlChange: the timer never runs while the archive tab is shown.
    if (pageControl->currentWidget() != cxArchiveDocsTab)
        Timer1->start();
    // The CSTMViewer tab is shown only to users whose entpId is 1.
    pageControl->setTabVisible(pageControl->indexOf(cxCSTMVieverTab), m_dm->UI.entpId == 1);
    return true;
}

void TVorlentForm::fillStatusBar()
{
    userPane->setText(QStringLiteral("Пользователь: ") + m_dm->UI.uName);
    QString version = QStringLiteral("Версия: ") + m_dm->currVersion
        + (m_dm->SI.useCryptoXML ? QStringLiteral(" (CryptoXML)") : QStringLiteral(" (STBCrypt)"));
    // When an update is available, the version pane is drawn bold and underlined with a hand
    // cursor.
    if (m_dm->SI.isUpdateAvailable) {
        version += QStringLiteral(" (Доступно обновление)");
        QFont f = versionPane->font();
        f.setBold(true);
        f.setUnderline(true);
        versionPane->setFont(f);
        versionPane->setCursor(Qt::PointingHandCursor);
    }
    versionPane->setText(version);
    // startUp set the hint to "Vorlent <version>", so a user named Ivanov turns it into "Vorlent
    // <version> - Ivanov".
    if (tray)
        tray->setHint(tray->hint() + QStringLiteral(" - ") + m_dm->UI.uName);
}

// Runs inside the login dialog, through startSession, before the first forced refresh.
void TVorlentForm::Login()
{
    AddStatusMsg(QStringLiteral("Вход в систему выполнен успешно"));
    // Each login starts both lists from their first page.
    documentsSkip = 0;
    archiveSkip = 0;
    SearchEPIBtn->setVisible(m_dm->UI.epiSearchEnabled);
    // Restriction is a bit set. Bit 1 disables the settings tab, and bit 2 turns off saving of the
    // credentials. For example, 3 does both, while 4 does neither.
    pageControl->setTabEnabled(pageControl->indexOf(cxSettingsTab), (m_dm->UI.restriction & 1) == 0);
    if (m_dm->UI.restriction & 2)
        m_dm->UI.uSaveSettings = false;
    documentsModel->setStatusNames(m_dm->statusTypes);
    archiveModel->setStatusNames(m_dm->statusTypes);
    SetButtonsVisibility();
}

void TVorlentForm::AddStatusMsg(const QString &message)
{
    writeLog(message);
}

void TVorlentForm::activateFromAnotherStart()
{
    // The static_cast relies on TLoginForm being a QWidget.
    QWidget *front = m_loginForm ? static_cast<QWidget *>(m_loginForm) : this;
    // showNormal() restores a minimised or hidden window. show() is enough otherwise.
    if (front->isMinimized() || front->isHidden())
        front->showNormal();
    else
        front->show();
    front->raise();
    front->activateWindow();
}

void TVorlentForm::closeEvent(QCloseEvent *event)
{
    // The timer stops before the settings are saved so that no refresh tick runs during the save.
    Timer1->stop();
    FormClose();
    QMainWindow::closeEvent(event);
}

void TVorlentForm::FormClose()
{
    // Writes the settings at most once, and only after a completed login. Setting the flag before
    // the work means a second close returns here.
    if (!m_loggedIn || m_settingsWritten)
        return;
    m_settingsWritten = true;
    IniFile ini(m_settingsPath);
    SessionAtClose session;
    session.remembered = m_dm->UI.uSaveSettings;
    session.userName = m_dm->UI.uName;
    session.password = m_dm->UI.uPass;
    session.restriction = m_dm->UI.restriction;
    session.barcodeTemplate = m_settings.barcodeTemplate;
    session.documentsPath = documentsPath;
    session.doDeleteDocument = doDeleteDocument;
    session.saveStyles = saveStyles;
    session.evenStyle = evenStyle;
    session.oddStyle = oddStyle;
    writeSettingsAtClose(ini, session, m_machineKey);
    QString error;
    // A failed save is reported to the user, and the device library is unloaded either way.
    if (!ini.save(&error))
        UserPrompts::instance().message(caption,
                                        QStringLiteral("Не удалось сохранить настройки в файл %1: %2")
                                            .arg(m_settingsPath, error),
                                        UserPrompts::Icon::Error);
    KeyPresence::unloadDeviceLibrary();
}
