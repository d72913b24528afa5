#pragma once
#include "settings/AppSettings.h"
#include "platform/TickTimer.h"
#include "platform/UserPrompts.h"
#include "refresh/RefreshCycle.h"
#include "gui/search/VehicleSearchTab.h"
#include "gui/notices/RowColors.h"
#include "gui/main/DisplayMessage.h"

#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class Session;
class DocumentListPanel;
class LoginDialog;
class TrayNotifier;
class SettingsTab;
class WindowRefresh;
class WindowRevocation;
class WindowSearch;
class WindowSending;

// The main window: owns the session object, the settings of the run, the document lists and
// shows the refresh cycle. The decisions it acts on live in widget-free helpers (PageText,
// DocumentActions, RefreshCycle).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // prompts: every message box and question of the window and of the core it drives.
    MainWindow(const QString &settingsPath, UserPrompts &prompts, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence up to and including the login; false when the login was
    // not completed (the program then ends without touching the settings file).
    bool startUp();

    // One refresh of the cycle: latest change, list, balloon, inbox download. Errors are logged.
    void refreshData(bool enforceRefresh);
    // The files list of a document (MainNotices.cpp); the refresh timer pauses while it is shown.
    void showFilesList(int rqId, const QString &fileName, bool isArchive);

    // Another program of the user works the outbox and inbox (message: who): this window
    // leaves both alone and says so after the login. Called before startUp().
    void setFolderWorkHeld(const QString &message) { m_folderWorkHeld = message; }

    // Brings the window (or the login dialog still in front of it) to the front.
    void activateFromAnotherStart();

    Session &session() { return *m_session; }
    LoginDialog *loginForm() const { return m_loginForm; }
    TrayNotifier *trayNotifier() const { return m_tray; }

    // The refresh cycle, driven by the timer "refreshTimer" (which the modal work pauses).
    RefreshCycle &refreshCycle();
    bool isRefreshTimerActive() const;

    // The folder the sending offers first; written back at close.
    void setDocumentsPath(const QString &path);
    // Whether the outgoing file was refused before the dialog or cancelled.
    bool isRejected(const QString &file) const;

public slots:
    // The permission notice behind a row of the vehicle search (its file id b_id), shown as a
    // permission notice; nothing when the server gives no file. The refresh timer is not touched.
    void viewCstmNotice(qint64 fileId);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Prepares the window for the logged-in user (called by the login).
    void prepareForUser();
    void addStatusMessage(const QString &message);

    // Server messages of the given type filter, owned by owner (MainMessages.cpp).
    void showServerMessages(QWidget *owner, int typeFilter);

    // The last notice of the selected document, or its files list when it has none; copying
    // box D of its permission notice (MainNotices.cpp).
    void viewLastNotice();
    void copyBoxD();
    // The window of a notice file of that kind, modal; nothing for a kind without a window.
    void showNotice(int code, const QByteArray &file);
    RowColors rowColors() const;

    // Message boxes captioned "Vorlent" with the icon asked for; none where AutoModeRules says so
    // (MainMessageBoxes.cpp).
    void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog);
    // displayMessage as the hosts and the settings tab are given it.
    DisplayMessage messageDisplay();

    // Reads the archive's page.
    void refreshArchive();
    // Enabled state of the actions for the selected current document.
    void updateDocumentActions();
    // The row styles of both grids from m_evenStyle and m_oddStyle.
    void applyRowStyles();

    // Tabs and status bar panes.
    QTabWidget *m_tabs;
    VehicleSearchTab *m_vehicleSearchTab;
    SettingsTab *m_settingsTab;
    QLabel *m_userPane;
    QLabel *m_updatePane;
    QLabel *m_doUpdatePane = nullptr;
    QLabel *m_outboxPane = nullptr; // "Исходящие: N", hidden while nothing waits
    QLabel *m_versionPane;
    TrayNotifier *m_tray = nullptr; // null when the TrayIcon setting is "0"

    // Actions of the selected current document.
    QAction *m_copyRegNumberAction;
    QAction *m_copyAppNumberAction;
    QAction *m_printBarcodeAction;
    QAction *m_revokeAction;
    QAction *m_changeEpiRouteAction;
    QAction *m_viewLastNoticeAction;
    QAction *m_copyBoxDAction;
    QAction *m_answerRequestAction;

    QTimer *m_refreshTimer;

    // The document lists (tabs "Документы" and "Архив документов").
    DocumentListPanel *m_documentsPanel;
    DocumentListPanel *m_archivePanel;
    QWidget *m_currentTab;
    QWidget *m_archiveTab;
    QPushButton *m_newDocumentButton;
    QToolButton *m_searchEpiButton;
    QToolButton *m_answerRequestButton;
    QMenu *m_documentMenu;

    void readSettings();
    void buildWindow();
    QWidget *buildDocumentsTab();
    QWidget *buildArchiveTab();
    void buildActions();
    void buildTrayIcon();
    void fillStatusBar();
    void saveSettingsAtClose();

    // The hosts of the refresh, the sending, the revocation and the search (MainRefresh.cpp).
    void buildHosts();
    // The outbox files that wait for a change or a retry (MainOutbox.cpp).
    void updateOutboxPane();
    void openOutboxWindow();
    void onTabChanged(int index);
    void showFilesOfSelected(bool isArchive);
    void onBalloonClicked(int tag);
    // Interactive handlers: an error ends the action with a message box of its text.
    void runInteractive(const std::function<void()> &action);

    QString m_settingsPath;
    UserPrompts &m_prompts;
    QByteArray m_machineKey;
    AppSettings m_settings;
    std::unique_ptr<Session> m_session;
    LoginDialog *m_loginForm = nullptr;
    bool m_loggedIn = false;
    bool m_settingsWritten = false;
    // The settings file existed but could not be read at start: it is not written in this run.
    bool m_settingsUnreadable = false;
    bool m_archiveRead = false;
    QString m_folderWorkHeld;
    QWidget *m_lastTab = nullptr;
    // Settings of the run.
    bool m_saveStyles = false;
    RowStyle m_evenStyle;
    RowStyle m_oddStyle;
    // The timer of the refresh cycle, paused by the modal work of every host.
    std::unique_ptr<QTimerTickTimer> m_tickTimer;
    // Destroyed in reverse order: the cycle before the sending it hands files to.
    std::unique_ptr<WindowSending> m_sending;
    std::unique_ptr<WindowRefresh> m_refresh;
    std::unique_ptr<WindowRevocation> m_revocation;
    std::unique_ptr<WindowSearch> m_search;
};
