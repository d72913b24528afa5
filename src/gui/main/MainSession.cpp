// The session's frame: settings read at start-up, the login, the status bar, and the
// settings written back at close.
#include "gui/main/MainWindow.h"

#include "gui/main/DocumentListPanel.h"
#include "gui/main/DocumentListModel.h"
#include "gui/login/LoginDialog.h"
#include "settings/RememberedPassword.h"
#include "gui/main/SettingsTab.h"
#include "settings/Keyring.h"
#include "gui/main/TrayNotifier.h"
#include "gui/main/WindowSending.h"
#include "certificates/KeyPresence.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/MachineKey.h"
#include "platform/UserPrompts.h"
#include "server/MessageCalls.h"
#include "server/Session.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// How long the status bar shows the notice that this window does no folder work.
constexpr int folderWorkHeldMilliseconds = 60000;
}

void MainWindow::readSettings()
{
    const IniFile ini(m_settingsPath);
    // Read as empty, the file would be replaced at close by the few keys written then.
    m_settingsUnreadable = !ini.readError().isEmpty();
    if (m_settingsUnreadable)
        m_prompts.tell(QStringLiteral("Не удается прочитать файл настроек %1: %2.\r\nПрограмма работает "
                                      "с настройками по умолчанию и не изменит этот файл.")
                           .arg(m_settingsPath, ini.readError()),
                       UserPrompts::Icon::Warning);
    m_settings.read(ini, m_machineKey);
    const AppSettings &s = m_settings;
    // The tray is built before applySettings, because the cycle is told whether a tray exists.
    if (s.trayIcon)
        buildTrayIcon();
    m_sending->state().doDeleteDocument = s.deleteCompletedDocuments;
    Log::setEnabled(s.logging);
    // While m_folderWorkHeld is non-empty, the inbox and outbox folders are passed as empty
    // strings, so the cycle gets no folders to work on.
    const bool folderWork = m_folderWorkHeld.isEmpty();
    refreshCycle().applySettings({folderWork ? s.uvdInbox : QString(), folderWork ? s.uvdOutbox : QString(),
                                  s.pingInterval, s.autoMode, m_tray != nullptr});
    m_sending->state().documentsPath = s.documentsPath;
    m_evenStyle = s.evenStyle;
    m_oddStyle = s.oddStyle;
    // The styles go to both list models and to the settings tab, so the grids and the tab show the
    // same colours.
    applyRowStyles();
    m_settingsTab->setRowStyles(m_evenStyle, m_oddStyle);
    s.applyTo(*m_session);
}

void MainWindow::applyRowStyles()
{
    m_documentsPanel->model()->setRowStyles(m_evenStyle, m_oddStyle);
    m_archivePanel->model()->setRowStyles(m_evenStyle, m_oddStyle);
}

bool MainWindow::startUp()
{
    // Styles are written at close only if something sets m_saveStyles again after start-up.
    m_saveStyles = false;
    // The machine key has to exist before readSettings, which passes it to the settings read.
    m_machineKey = machineKey();
    readSettings();

    writeLog(QString(47, QLatin1Char('=')));
    writeLog(windowTitle());
    DesktopKeyring keyring;
    const QString rememberedPassword = ::rememberedPassword(m_settings, m_settingsPath, m_machineKey, &keyring);
    if (m_tray)
        m_tray->setHint(QStringLiteral("Vorlent ") + m_session->version);

    // The session starts with the first refresh, forced, before the dialog closes.
    const auto startSession = [this] {
        prepareForUser();
        refreshData(true);
    };
    LoginDialog login(*m_session, m_prompts, startSession,
                      [this](QWidget *owner) { showServerMessages(owner, MessageFilter::atLogin); });
    // m_loginForm lets activateFromAnotherStart bring the dialog forward during login. It is
    // cleared after exec, so it never points at the destroyed dialog.
    m_loginForm = &login;
    login.prefill(m_settings.userName, rememberedPassword, m_settings.restrictedWorkstation);
    const bool loggedIn = login.exec() == QDialog::Accepted;
    m_loginForm = nullptr;
    // After a cancelled login m_loggedIn stays false, so saveSettingsAtClose writes nothing.
    if (!loggedIn)
        return false;
    m_loggedIn = true;

    if (m_settings.restrictedWorkstation)
        m_session->user.restriction = Restriction::restrictedWorkstation;
    fillStatusBar();
    if (!m_folderWorkHeld.isEmpty()) {
        const QString text = m_folderWorkHeld + QStringLiteral(" Это окно не работает с папками входящих и исходящих документов.");
        writeLog(text);
        statusBar()->showMessage(text, folderWorkHeldMilliseconds);
    }
    refreshCycle().markPinged();
    // The timer starts unless the archive tab is the current one.
    if (m_tabs->currentWidget() != m_archiveTab)
        m_refreshTimer->start();
    // The vehicle search tab shows only for users of the operator enterprise.
    m_tabs->setTabVisible(m_tabs->indexOf(m_vehicleSearchTab), m_session->user.entpId == operatorEnterpriseId);
    return true;
}

void MainWindow::fillStatusBar()
{
    m_userPane->setText(QStringLiteral("Пользователь: ") + m_session->user.uName);
    QString version = QStringLiteral("Версия: ") + m_session->version
                      + (m_session->setup.useCryptoXML ? QStringLiteral(" (CryptoXML)") : QStringLiteral(" (STBCrypt)"));
    // When an update is available, the version pane is drawn bold and underlined, with a
    // pointing-hand cursor.
    if (m_session->setup.isUpdateAvailable) {
        version += QStringLiteral(" (Доступно обновление)");
        QFont f = m_versionPane->font();
        f.setBold(true);
        f.setUnderline(true);
        m_versionPane->setFont(f);
        m_versionPane->setCursor(Qt::PointingHandCursor);
    }
    m_versionPane->setText(version);
    if (m_tray)
        m_tray->setHint(m_tray->hint() + QStringLiteral(" - ") + m_session->user.uName);
}

void MainWindow::prepareForUser()
{
    addStatusMessage(QStringLiteral("Вход в систему выполнен успешно"));
    // Both lists go back to their first page for the new user.
    m_documentsPanel->setSkip(0);
    m_archivePanel->setSkip(0);
    m_searchEpiButton->setVisible(m_session->user.epiSearchEnabled);
    // Restrictions are bit flags, so each one is tested with &.
    m_tabs->setTabEnabled(m_tabs->indexOf(m_settingsTab), (m_session->user.restriction & Restriction::noSettingsTab) == 0);
    if (m_session->user.restriction & Restriction::noRememberedCredentials)
        m_session->user.uSaveSettings = false;
    m_documentsPanel->setStatusNames(m_session->statusTypes);
    m_archivePanel->setStatusNames(m_session->statusTypes);
    m_documentsPanel->showPaging();
}

void MainWindow::addStatusMessage(const QString &message)
{
    writeLog(message);
}

void MainWindow::activateFromAnotherStart()
{
    // While the login dialog is open, it is the window brought forward. A minimized or hidden
    // window is restored with showNormal.
    QWidget *front = m_loginForm ? static_cast<QWidget *>(m_loginForm) : this;
    if (front->isMinimized() || front->isHidden())
        front->showNormal();
    else
        front->show();
    front->raise();
    front->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The timer stops before the settings are written, so no refresh runs during the write.
    m_refreshTimer->stop();
    saveSettingsAtClose();
    QMainWindow::closeEvent(event);
}

void MainWindow::saveSettingsAtClose()
{
    // Settings are written at most once per run, and only after a login; m_settingsWritten stops
    // any repeat call.
    if (!m_loggedIn || m_settingsWritten)
        return;
    m_settingsWritten = true;
    // A file that could not be read is left untouched, but the device library is still unloaded on
    // this path.
    if (m_settingsUnreadable) {
        writeLog(QStringLiteral("Файл настроек %1 не изменен: при запуске его не удалось прочитать").arg(m_settingsPath));
        KeyPresence::unloadDeviceLibrary();
        return;
    }
    IniFile ini(m_settingsPath);
    SessionAtClose session;
    session.remembered = m_session->user.uSaveSettings;
    session.userName = m_session->user.uName;
    session.password = m_session->user.uPass;
    session.restriction = m_session->user.restriction;
    session.barcodeTemplate = m_settings.barcodeTemplate;
    session.documentsPath = m_sending->state().documentsPath;
    session.doDeleteDocument = m_sending->state().doDeleteDocument;
    session.saveStyles = m_saveStyles;
    session.evenStyle = m_evenStyle;
    session.oddStyle = m_oddStyle;
    DesktopKeyring keyring;
    // refused names the keys that were not written.
    const QStringList refused = writeSettingsAtClose(ini, session, m_machineKey, &keyring);
    QString error;
    // A failed save is reported on its own; refused keys are reported only when the save
    // succeeded.
    if (!ini.save(&error))
        m_prompts.tell(QStringLiteral("Не удалось сохранить настройки в файл %1: %2").arg(m_settingsPath, error),
                       UserPrompts::Icon::Error);
    else if (!refused.isEmpty())
        m_prompts.tell(QStringLiteral("Не сохранены в файл %1 настройки %2: в их значениях есть "
                                      "перевод строки или нулевой символ.")
                           .arg(m_settingsPath, refused.join(QStringLiteral(", "))),
                       UserPrompts::Icon::Error);
    // The device library is unloaded whether or not the save succeeded.
    KeyPresence::unloadDeviceLibrary();
}
