#pragma once
#include "AppSettings.h"
#include "OutboxScanner.h"

#include <QDateTime>
#include <QHash>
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
class TDM;
class TDocumentListModel;
class TLoginForm;
class TTrayNotifier;

// The main window: owns the session object, the settings of the run, the document lists and
// the refresh cycle. The decisions it acts on live in widget-free helpers (PageText,
// DocumentActions, RefreshRules, TOutboxScanner, TInboxReceiver).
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
    QHash<QString, QString> unreadableFiles; // outgoing files that could not be read, by their stamp

    // Server messages of the given type filter, owned by owner (MainMessages.cpp).
    void ShowMessages(QWidget *owner, int typeFilter);

    // Notices of the selected document and the files list (MainNotices.cpp).
    void viewLastNotice();
    void showFilesList(int rqId, const QString &fileName, bool isArchive);
    void aCopyGTextExecute();

    // One refresh: latest change, list, balloon, inbox download. Errors are logged.
    void RefreshData(bool enforceRefresh);
    void receiveInboxFiles();
    void scanOutbox(const QString &folder);
    // Message boxes captioned "Vorlent"; none in automatic mode (AutoMode 2). flags: MessageFlags.
    void displayMessage(const QString &msg, int flags, bool withLog);
    void displayErrorMessage(const QString &msg);

    // Paging of the current list and of the archive.
    void SetButtonsVisibility();
    void CheckSkipButtons();
    void RefreshArchive();
    void SetArchButtonsVisibility();
    void checkSkipArchButtons();
    // Enabled state of the actions for the selected current document.
    void dsRQListDataChange();
    // The row styles of both grids from evenStyle and oddStyle (after the settings tab changed them).
    void applyRowStyles();

    // Brings the window (or the login dialog still in front of it) to the front.
    void activateFromAnotherStart();

    TDM &dm() { return *m_dm; }
    TLoginForm *loginForm() const { return m_loginForm; }
    int autoMode() const { return m_settings.autoMode; }
    TTrayNotifier *trayNotifier() const { return tray; }

    // Tabs and status bar panes.
    QTabWidget *pageControl;
    QWidget *cxCurrentDocsTab;
    QWidget *cxArchiveDocsTab;
    QWidget *cxCSTMVieverTab;
    QWidget *cxSettingsTab;
    QLabel *userPane;
    QLabel *updatePane;
    QLabel *doUpdatePane = nullptr;
    QLabel *versionPane;
    TTrayNotifier *tray = nullptr; // null when the TrayIcon setting is "0"

    // Current documents.
    QTableView *cxDocumentsView = nullptr;
    TDocumentListModel *documentsModel;
    QPushButton *cxNewDocButton;
    QPushButton *cxFileListButton;
    QLabel *searchLabel;
    QLineEdit *cxSearchText;
    QLabel *cxSkipText;
    QPushButton *skipPrev;
    QPushButton *skipReset;
    QPushButton *skipNext;
    QToolButton *SearchEPIBtn;
    QToolButton *answerForRequestBtn;
    QMenu *rqListPopupMenu;
    QAction *aCopyRegNumber;
    QAction *aCopyAppNumber;
    QAction *aPrintBarcode;
    QAction *aRevokeDocument;
    QAction *aChangeEpiRoute;
    QAction *aViewLastFile;
    QAction *aCopyGText;
    QAction *aAnswerForRequest;

    // Archive.
    QTableView *cxGridDBBandedTableView2 = nullptr;
    TDocumentListModel *archiveModel;
    QPushButton *cxArchiveFilesBtn;
    QLineEdit *cxArchNum;
    QLabel *cxSkipArchText;
    QPushButton *skipArchPrev;
    QPushButton *skipArchReset;
    QPushButton *skipArchNext;

    // The refresh cycle.
    QTimer *Timer1;
    QDateTime lastMaxUpdated; // null until the first refresh saw a change time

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readSettings();
    void buildWindow();
    QWidget *buildDocumentsTab();
    QWidget *buildArchiveTab();
    QTableView *buildGrid(TDocumentListModel *model);
    void buildActions();
    void buildTrayIcon();
    void fillStatusBar();
    void FormClose();

    void Timer1Timer();
    void pageControlChange(int index);
    void pageDocuments(int skip);
    void pageArchive(int skip);
    void selectCurrentRow(QTableView *view, TDocumentListModel *model);
    void showFilesOfSelected(bool isArchive);
    void RzTrayIcon1BalloonHintClick(int tag);
    void pingConnection(bool logSuccess);
    // Interactive handlers: an error ends the action with a message box of its text.
    void runInteractive(const std::function<void()> &action);

    QString m_settingsPath;
    QByteArray m_machineKey;
    AppSettings m_settings;
    std::unique_ptr<TDM> m_dm;
    TLoginForm *m_loginForm = nullptr;
    TOutboxScanner m_outboxScanner;
    bool m_loggedIn = false;
    bool m_settingsWritten = false;
    bool m_archiveRead = false;
    bool m_inTick = false;
    QWidget *m_lastTab = nullptr;
};
