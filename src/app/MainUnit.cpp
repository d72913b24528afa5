#include "MainUnit.h"

#include "LoginForm.h"
#include "RememberedPassword.h"
#include "document/CommonUtils.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/MachineKey.h"
#include "platform/UserPrompts.h"
#include "server/DMUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>

namespace {
constexpr int refreshPeriodSeconds = 180;
}

TVorlentForm::TVorlentForm(const QString &settingsPath, QWidget *parent)
    : QMainWindow(parent)
    , m_settingsPath(settingsPath)
{
    buildWindow();
}

TVorlentForm::~TVorlentForm()
{
    // Freeing the session closes the connection; nothing it raises may escape.
    try {
        m_dm.reset();
    } catch (...) {
    }
}

void TVorlentForm::buildWindow()
{
    setWindowTitle(QStringLiteral("Vorlent"));
    resize(984, 662);
    setMinimumSize(820, 600);
    setFont(QFont(QStringLiteral("Segoe UI"), 8));

    pageControl = new QTabWidget(this);
    cxCurrentDocsTab = new QWidget(pageControl);
    cxArchiveDocsTab = new QWidget(pageControl);
    cxCSTMVieverTab = new QWidget(pageControl);
    cxSettingsTab = new QWidget(pageControl);
    pageControl->addTab(cxCurrentDocsTab, QStringLiteral("Документы"));
    pageControl->addTab(cxArchiveDocsTab, QStringLiteral("Архив документов"));
    pageControl->addTab(cxCSTMVieverTab, QStringLiteral("CSTMViewer"));
    pageControl->addTab(cxSettingsTab, QStringLiteral("Настройки"));
    setCentralWidget(pageControl);

    userPane = new QLabel(this);
    updatePane = new QLabel(this);
    doUpdatePane = new QLabel(QStringLiteral("Обновить данные"), this);
    QFont linkFont(QStringLiteral("Tahoma"));
    linkFont.setUnderline(true);
    doUpdatePane->setFont(linkFont);
    doUpdatePane->setCursor(Qt::PointingHandCursor);
    doUpdatePane->hide();
    versionPane = new QLabel(this);
    statusBar()->addWidget(userPane);
    statusBar()->addWidget(updatePane);
    statusBar()->addWidget(doUpdatePane);
    statusBar()->addPermanentWidget(versionPane);
}

void TVorlentForm::buildTrayIcon()
{
    trayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Свернуть"), this, &QWidget::showMinimized);
    menu->addAction(QStringLiteral("Восстановить"), this, &TVorlentForm::activateFromAnotherStart);
    menu->addAction(QStringLiteral("Выход"), this, &QWidget::close);
    trayIcon->setContextMenu(menu);
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            activateFromAnotherStart();
    });
}

void TVorlentForm::readSettings()
{
    const IniFile ini(m_settingsPath);
    m_settings.read(ini, m_machineKey);
    const AppSettings &s = m_settings;
    UVDInbox = s.uvdInbox;
    UVDOutbox = s.uvdOutbox;
    if (s.trayIcon) {
        buildTrayIcon();
        if (QSystemTrayIcon::isSystemTrayAvailable())
            trayIcon->show();
    }
    doDeleteDocument = s.deleteCompletedDocuments;
    Log::setEnabled(s.logging);
    nextRefreshTime = QDateTime::currentDateTime().addSecs(refreshPeriodSeconds);
    documentsPath = s.documentsPath;
    evenStyle = s.evenStyle;
    oddStyle = s.oddStyle;
    pingInterval = s.pingInterval;
    m_dm->UI.msgMode = s.showMessageMode;
    m_dm->SI.ptoDBPath = s.ptoDBPath;
    m_dm->SI.ptoDBUser = s.ptoDBUser;
    m_dm->SI.ptoDBPassw = s.ptoDBPassw;
    m_dm->SI.ptoDepartment = s.ptoDepartment;
    m_dm->SI.branchId = branchFromDepartment(s.ptoDepartment);
}

bool TVorlentForm::startUp()
{
    saveStyles = false;
    m_machineKey = machineKey();
    m_dm = std::make_unique<TDM>();
    readSettings();

    writeLog(QString(47, QLatin1Char('=')));
    writeLog(windowTitle());
    const QString rememberedPassword = RememberedPassword::unscramble(m_settings.userPass, m_machineKey);
    if (trayIcon)
        trayIcon->setToolTip(QStringLiteral("Vorlent ") + m_dm->currVersion);

    ZotraConnectionSettings &connection = m_dm->MC.settings;
    connection.host = m_settings.serverAddress;
    connection.port = m_settings.serverPort;
    connection.database = m_settings.database;
    connection.account = m_settings.account;
    connection.accountPassword = m_settings.accountPassword;

    TLoginForm login(*m_dm, [this] { Login(); }, [this](QWidget *owner) { ShowMessages(owner, 0); });
    m_loginForm = &login;
    login.prefill(m_settings.userName, rememberedPassword, m_settings.restrictedWorkstation);
    const bool loggedIn = login.exec() == QDialog::Accepted;
    m_loginForm = nullptr;
    if (!loggedIn)
        return false;
    m_loggedIn = true;

    if (m_settings.restrictedWorkstation)
        m_dm->UI.restriction = 4;
    fillStatusBar();
    pingTime = QDateTime::currentDateTime();
    pageControl->setTabVisible(pageControl->indexOf(cxCSTMVieverTab), m_dm->UI.entpId == 1);
    return true;
}

void TVorlentForm::fillStatusBar()
{
    userPane->setText(QStringLiteral("Пользователь: ") + m_dm->UI.uName);
    QString version = QStringLiteral("Версия: ") + m_dm->currVersion
        + (m_dm->SI.useCryptoXML ? QStringLiteral(" (CryptoXML)") : QStringLiteral(" (STBCrypt)"));
    if (m_dm->SI.isUpdateAvailable) {
        version += QStringLiteral(" (Доступно обновление)");
        QFont f = versionPane->font();
        f.setBold(true);
        f.setUnderline(true);
        versionPane->setFont(f);
        versionPane->setCursor(Qt::PointingHandCursor);
    }
    versionPane->setText(version);
    if (trayIcon)
        trayIcon->setToolTip(trayIcon->toolTip() + QStringLiteral(" - ") + m_dm->UI.uName);
}

void TVorlentForm::Login()
{
    AddStatusMsg(QStringLiteral("Вход в систему выполнен успешно"));
    documentsSkip = 0;
    archiveSkip = 0;
    pageControl->setTabEnabled(pageControl->indexOf(cxSettingsTab), (m_dm->UI.restriction & 1) == 0);
    if (m_dm->UI.restriction & 2)
        m_dm->UI.uSaveSettings = false;
}

void TVorlentForm::AddStatusMsg(const QString &message)
{
    writeLog(message);
}

void TVorlentForm::activateFromAnotherStart()
{
    QWidget *front = m_loginForm ? static_cast<QWidget *>(m_loginForm) : this;
    if (front->isMinimized())
        front->showNormal();
    else
        front->show();
    front->raise();
    front->activateWindow();
}

void TVorlentForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TVorlentForm::FormClose()
{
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
    if (!ini.save(&error))
        UserPrompts::instance().message(QStringLiteral("Vorlent"),
                                        QStringLiteral("Не удалось сохранить настройки в файл %1: %2")
                                            .arg(m_settingsPath, error),
                                        UserPrompts::Icon::Error);
}
