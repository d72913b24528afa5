#pragma once
#include "AppSettings.h"

#include <QDateTime>
#include <QMainWindow>
#include <memory>

class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class TDM;
class TLoginForm;

// The main window: owns the session object, the settings of the run and the tabs.
class TVorlentForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TVorlentForm(const QString &settingsPath, QWidget *parent = nullptr);
    ~TVorlentForm() override;

    // The start-up sequence up to and including the login; false when the login was
    // not completed (the program then ends without touching the settings file).
    bool startUp();

    // Prepares the window for the logged-in user (called by the login).
    void Login();
    void AddStatusMsg(const QString &message);

    // The sending workflow (MainSending.cpp): one outgoing file end to end, and the
    // button "Передача документов".
    void sendDocumentFile(const QString &fileName, bool autoMode);
    void cxNewDocButtonClick();
    QString rejectedFiles;

    // Server messages of the given type filter, owned by owner (MainMessages.cpp).
    void ShowMessages(QWidget *owner, int typeFilter);

    // Brings the window (or the login dialog still in front of it) to the front.
    void activateFromAnotherStart();

    TDM &dm() { return *m_dm; }
    TLoginForm *loginForm() const { return m_loginForm; }

    // Tabs and status bar panes.
    QTabWidget *pageControl;
    QWidget *cxCurrentDocsTab;
    QWidget *cxArchiveDocsTab;
    QWidget *cxCSTMVieverTab;
    QWidget *cxSettingsTab;
    QLabel *userPane;
    QLabel *updatePane;
    QLabel *doUpdatePane;
    QLabel *versionPane;
    QSystemTrayIcon *trayIcon = nullptr;

    // Settings of the run.
    bool saveStyles = false;
    bool doDeleteDocument = true;
    QString documentsPath;
    QString UVDInbox;
    QString UVDOutbox;
    int pingInterval = 0;
    QDateTime pingTime;
    QDateTime nextRefreshTime;
    RowStyle evenStyle;
    RowStyle oddStyle;
    int documentsSkip = 0;
    int archiveSkip = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void readSettings();
    void buildWindow();
    void buildTrayIcon();
    void fillStatusBar();
    void FormClose();

    QString m_settingsPath;
    QByteArray m_machineKey;
    AppSettings m_settings;
    std::unique_ptr<TDM> m_dm;
    TLoginForm *m_loginForm = nullptr;
    bool m_loggedIn = false;
    bool m_settingsWritten = false;
};
