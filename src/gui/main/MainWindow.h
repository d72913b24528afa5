#pragma once
#include "settings/AppSettings.h"
#include "refresh/RefreshCycle.h"
#include "refresh/RefreshHost.h"
#include "refresh/TickTimer.h"
#include "gui/search/VehicleSearchTab.h"
#include "submission/SendingWorkflow.h"
#include "gui/notices/RowColors.h"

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
    TrayNotifier *trayNotifier() const { return tray; }

    // The refresh cycle, driven by the timer "refreshTimer" (which the modal workflows stop and start too).
    RefreshCycle &refreshCycle() { return *m_refreshCycle; }
    bool isRefreshTimerActive() const;

    // The folder the sending offers first; written back at close.
    void setDocumentsPath(const QString &path) { m_sending.documentsPath = path; }
    // Outgoing files refused before the dialog or cancelled, each path preceded by ";".
    QString rejectedFiles() const { return m_sending.ledger.rejectedFiles(); }

public slots:
    // The permission notice behind a row of the vehicle search (its file id b_id), shown as a
    // permission notice; nothing when the server gives no file. The refresh timer is not touched.
    void viewCstmNotice(qint64 fileId);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class MainWindowRefresh;
    friend class MainWindowSending;
    friend class MainWindowRevocation;
    friend class MainWindowEpiSearch;

    // Prepares the window for the logged-in user (called by the login).
    void prepareForUser();
    void addStatusMessage(const QString &message);

    // The sending workflow (MainSending.cpp): one outgoing file end to end, and the
    // button "Передача документов".
    void sendDocumentFile(const QString &fileName, bool autoMode,
                          SendingWorkflow::Origin origin = SendingWorkflow::Origin::UserPick);
    void onNewDocumentClicked();

    // Revocation and rerouting of the selected current document (MainRevocation.cpp).
    void revokeSelectedDocument();
    void changeRouteOfSelected();
    // The preliminary-information search of the button "Поиск ЭПИ" (MainSearch.cpp).
    void searchEpi();

    // Server messages of the given type filter, owned by owner (MainMessages.cpp).
    void showServerMessages(QWidget *owner, int typeFilter);

    // The last notice of the selected document, or its files list when it has none; copying
    // box D of its permission notice (MainNotices.cpp).
    void viewLastNotice();
    void copyBoxD();
    // The window of a notice file of that kind, modal; nothing for a kind without a window.
    void showNotice(int code, const QByteArray &file);
    RowColors rowColors() const;

    // Reads the current list again (its search text and page) and selects its current row.
    void reloadDocumentList();
    // Message boxes captioned "Vorlent" with the icon asked for; none where AutoModeRules says so
    // (MainMessageBoxes.cpp).
    void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog);
    void displayErrorMessage(const QString &msg);

    // Reads the archive's page.
    void refreshArchive();
    // Enabled state of the actions for the selected current document.
    void updateDocumentActions();
    // The row styles of both grids from m_evenStyle and m_oddStyle.
    void applyRowStyles();

    // Tabs and status bar panes.
    QTabWidget *tabs;
    VehicleSearchTab *vehicleSearchTab;
    SettingsTab *settingsTab;
    QLabel *userPane;
    QLabel *updatePane;
    QLabel *doUpdatePane = nullptr;
    QLabel *outboxPane = nullptr; // "Исходящие: N", hidden while nothing waits
    QLabel *versionPane;
    TrayNotifier *tray = nullptr; // null when the TrayIcon setting is "0"

    // Actions of the selected current document.
    QAction *copyRegNumberAction;
    QAction *copyAppNumberAction;
    QAction *printBarcodeAction;
    QAction *revokeAction;
    QAction *changeEpiRouteAction;
    QAction *viewLastNoticeAction;
    QAction *copyBoxDAction;
    QAction *answerRequestAction;

    QTimer *refreshTimer;

    // The document lists (tabs "Документы" and "Архив документов").
    DocumentListPanel *documentsPanel;
    DocumentListPanel *archivePanel;
    QWidget *currentTab;
    QWidget *archiveTab;
    QPushButton *newDocumentButton;
    QToolButton *searchEpiButton;
    QToolButton *answerRequestButton;
    QMenu *documentMenu;

    void readSettings();
    void buildWindow();
    QWidget *buildDocumentsTab();
    QWidget *buildArchiveTab();
    void buildActions();
    void buildTrayIcon();
    void fillStatusBar();
    void saveSettingsAtClose();

    void buildRefreshCycle();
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
    // State of the sending workflow kept between files.
    SendingState m_sending;
    // Destroyed in reverse order: the cycle before what it uses.
    std::unique_ptr<RefreshHost> m_refreshHost;
    std::unique_ptr<TickTimer> m_tickTimer;
    std::unique_ptr<RefreshCycle> m_refreshCycle;
};
