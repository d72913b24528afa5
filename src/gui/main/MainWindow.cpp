/*
 * Builds the main window's tabs, actions, tool buttons and status-bar panes, and connects them to
 * work that runs against one session object. The session is made first and the actions next,
 * because the search and settings tabs take the session by reference and the documents tab puts
 * the actions into its menu and button column. Work started by the user goes through
 * runInteractive, so an error ends that action with a message box. A selection change in the
 * current list recomputes which actions are enabled. Switching to the archive tab stops the
 * refresh timer and reads the archive once, and leaving it restarts the timer.
 */
#include "MainWindow.h"

#include "lists/DocumentActions.h"
#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/main/SettingsTab.h"
#include "refresh/RefreshRules.h"
#include "gui/main/TrayNotifier.h"
#include "gui/main/WindowRefresh.h"
#include "gui/main/WindowRevocation.h"
#include "gui/main/WindowSearch.h"
#include "gui/main/WindowSending.h"
#include "gui/common/SystemClipboard.h"
#include "platform/BusyCursor.h"
#include "platform/Log.h"
#include "server/DocumentListCalls.h"
#include "server/Session.h"
#include "settings/SettingsTabRules.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Turns the selected row into the value the action rules take. With no selection (null row), a
// default SelectedDocument is passed, so the rules also decide the empty case.
SelectedDocument selectedDocument(const DocumentRow *row)
{
    return row ? SelectedDocument::fromRow(*row) : SelectedDocument();
}

} // namespace

// Only stores the settings path and the prompts and builds the widgets; nothing is read from
// settingsPath here.
MainWindow::MainWindow(const QString &settingsPath, UserPrompts &prompts, QWidget *parent)
    : QMainWindow(parent), m_settingsPath(settingsPath), m_prompts(prompts)
{
    buildWindow();
}

// m_tabs is deleted by hand because QObject child cleanup would run only in the base destructor,
// after the unique_ptr members such as the session are already gone.
MainWindow::~MainWindow()
{
    // The lists' signals reach this window and the session: they go first.
    delete m_tabs;
    // Freeing the session closes the connection; nothing it raises may escape.
    try {
        m_session.reset();
    } catch (...) {
    }
}

void MainWindow::buildWindow()
{
    // Created before any tab, because VehicleSearchTab and SettingsTab keep a reference to
    // *m_session from their constructors.
    m_session = std::make_unique<Session>();
    setWindowTitle(UserPrompts::caption);
    resize(984, 662);
    setMinimumSize(820, 600);
    setFont(QFont(QStringLiteral("Segoe UI"), 8));

    // Must run before buildDocumentsTab, which adds these actions to the context menu and the
    // tool-button column. m_tabs is created next because both panels use it as their parent.
    buildActions();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // The stored tab widgets are the panels themselves; onTabChanged tells the archive apart by
    // comparing against m_archiveTab.
    m_currentTab = buildDocumentsTab();
    m_archiveTab = buildArchiveTab();
    m_vehicleSearchTab = new VehicleSearchTab(*m_session, m_prompts, m_tabs);
    connect(m_vehicleSearchTab, &VehicleSearchTab::permissionNoticeRequested, this, &MainWindow::viewCstmNotice);
    m_settingsTab = new SettingsTab(*m_session, m_prompts, messageDisplay(), m_tabs);
    // A colour pick in the settings tab replaces both stored styles and repaints both grids at
    // once, whether or not the styles are later saved.
    connect(m_settingsTab, &SettingsTab::rowStylesChanged, this, [this](const RowStyle &even, const RowStyle &odd) {
        m_evenStyle = even;
        m_oddStyle = odd;
        applyRowStyles();
    });
    // Only marks the styles for saving; nothing is written here.
    connect(m_settingsTab, &SettingsTab::rowStylesToBeSaved, this, [this] { m_saveStyles = true; });
    m_vehicleSearchTab->setObjectName(QStringLiteral("vehicleSearchTab"));
    m_settingsTab->setObjectName(QStringLiteral("settingsTab"));
    m_tabs->addTab(m_currentTab, QStringLiteral("Документы"));
    m_tabs->addTab(m_archiveTab, QStringLiteral("Архив документов"));
    m_tabs->addTab(m_vehicleSearchTab, QStringLiteral("CSTMViewer"));
    m_tabs->addTab(m_settingsTab, QStringLiteral("Настройки"));
    setCentralWidget(m_tabs);
    // Connected only after all four tabs are added, so the currentChanged that QTabWidget emits
    // when the first tab appears never reaches onTabChanged, and m_lastTab stays null until the
    // user switches tabs.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);
    buildHosts();

    m_userPane = new QLabel(this);
    m_updatePane = new QLabel(this);
    m_doUpdatePane = new QLabel(QStringLiteral("Обновить данные"), this);
    QFont linkFont(QStringLiteral("Tahoma"));
    linkFont.setUnderline(true);
    m_doUpdatePane->setFont(linkFont);
    m_doUpdatePane->setCursor(Qt::PointingHandCursor);
    // The link-styled panes start hidden. QLabel has no clicked signal, so a click on them is
    // taken up in eventFilter.
    m_doUpdatePane->hide();
    m_doUpdatePane->installEventFilter(this);
    m_outboxPane = new QLabel(this);
    m_outboxPane->setObjectName(QStringLiteral("outboxPane"));
    m_outboxPane->setFont(linkFont);
    m_outboxPane->setCursor(Qt::PointingHandCursor);
    m_outboxPane->setToolTip(QStringLiteral("Файлы папки исходящих, которые ждут изменения или повторной попытки"));
    m_outboxPane->hide();
    m_outboxPane->installEventFilter(this);
    m_versionPane = new QLabel(this);
    // The version pane is also clickable, and it is never hidden here.
    m_versionPane->installEventFilter(this);
    m_userPane->setObjectName(QStringLiteral("userPane"));
    m_updatePane->setObjectName(QStringLiteral("updatePane"));
    m_doUpdatePane->setObjectName(QStringLiteral("doUpdatePane"));
    m_versionPane->setObjectName(QStringLiteral("versionPane"));
    statusBar()->addWidget(m_userPane);
    statusBar()->addWidget(m_updatePane);
    statusBar()->addWidget(m_doUpdatePane);
    statusBar()->addWidget(m_outboxPane);
    // As a permanent widget, the version pane stays at the right and is not covered by temporary
    // showMessage texts, which hide the normal panes for their duration.
    statusBar()->addPermanentWidget(m_versionPane);
}

void MainWindow::buildActions()
{
    // Every action starts disabled until updateDocumentActions evaluates a selection. The hint
    // serves as both the action's text and its tooltip.
    const auto action = [this](const char *name, const char *hint, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), QString::fromUtf8(hint), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromUtf8(hint));
        a->setEnabled(false);
        return a;
    };
    m_copyRegNumberAction = action("copyRegNumberAction", "Копировать регистрационный номер", QStyle::SP_FileDialogDetailedView);
    m_copyAppNumberAction = action("copyAppNumberAction", "Копировать номер разрешения (свидетельства)", QStyle::SP_FileDialogInfoView);
    m_printBarcodeAction = action("printBarcodeAction", "Печать штрих-кода (СМГС)", QStyle::SP_DriveFDIcon);
    m_revokeAction = action("revokeAction", "Отзыв документа", QStyle::SP_DialogCancelButton);
    m_changeEpiRouteAction = action("changeEpiRouteAction", "Изменение РПТО (для ЭПИ)", QStyle::SP_BrowserReload);
    m_viewLastNoticeAction = action("viewLastNoticeAction", "Просмотр последнего извещения", QStyle::SP_FileDialogContentsView);
    m_copyBoxDAction = action("copyBoxDAction", "Копировать графу D", QStyle::SP_FileIcon);
    m_answerRequestAction = action("answerRequestAction", "Причина невозможности выполнения требования", QStyle::SP_MessageBoxQuestion);

    // One lambda serves both copy actions through a pointer to member; for example,
    // &DocumentRow::regNo copies the selected row's regNo. With no selection, nothing is copied.
    // The copy actions do not go through runInteractive.
    const auto copyColumn = [this](QString DocumentRow::*column) {
        if (const DocumentRow *row = m_documentsPanel->selectedRow())
            copyToClipboard(row->*column);
    };
    connect(m_copyRegNumberAction, &QAction::triggered, this, [copyColumn] { copyColumn(&DocumentRow::regNo); });
    connect(m_copyAppNumberAction, &QAction::triggered, this, [copyColumn] { copyColumn(&DocumentRow::appNo); });
    // The actions that call the server or the revocation host are wrapped in runInteractive, so a
    // failure becomes a message box instead of escaping the slot.
    connect(m_viewLastNoticeAction, &QAction::triggered, this, [this] { runInteractive([this] { viewLastNotice(); }); });
    connect(m_copyBoxDAction, &QAction::triggered, this, [this] { runInteractive([this] { copyBoxD(); }); });
    connect(m_revokeAction, &QAction::triggered, this, [this] { runInteractive([this] { m_revocation->revokeSelected(); }); });
    connect(m_changeEpiRouteAction, &QAction::triggered, this, [this] { runInteractive([this] { m_revocation->changeRouteOfSelected(); }); });
}

QWidget *MainWindow::buildDocumentsTab()
{
    // Parented to m_tabs, which must already exist.
    m_documentsPanel = new DocumentListPanel(DocumentListPanel::Kind::CurrentDocuments, m_tabs);
    m_documentMenu = new QMenu(this);
    m_documentMenu->addAction(m_copyRegNumberAction);
    m_documentMenu->addAction(m_copyAppNumberAction);
    m_documentMenu->addAction(m_copyBoxDAction);
    // "Печать штрих-кода (СМГС)" has no operation behind it and is not offered.
    m_printBarcodeAction->setVisible(false);
    m_documentsPanel->setContextMenu(m_documentMenu);
    // Activating a row does the same work as the "view last notice" action.
    connect(m_documentsPanel, &DocumentListPanel::rowActivated, this, [this] { runInteractive([this] { viewLastNotice(); }); });
    connect(m_documentsPanel, &DocumentListPanel::selectionChanged, this, &MainWindow::updateDocumentActions);
    // A page of the current list is read by a forced refresh.
    connect(m_documentsPanel, &DocumentListPanel::pageRequested, this, [this] { refreshData(true); });
    connect(m_documentsPanel, &DocumentListPanel::filesRequested, this,
            [this] { runInteractive([this] { showFilesOfSelected(false); }); });

    auto *buttons = new QWidget;
    buttons->setFixedWidth(48);
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(5, 0, 5, 0);
    // A null action gives a bare button that the caller sets up. With an action, setDefaultAction
    // makes the button follow the action's icon, tooltip and enabled state.
    const auto toolButton = [buttons, buttonColumn](QAction *a) {
        auto *b = new QToolButton(buttons);
        b->setFixedSize(38, 38);
        b->setAutoRaise(true);
        if (a)
            b->setDefaultAction(a);
        buttonColumn->addWidget(b);
        return b;
    };
    // Created first, so it sits at the top of the column; it starts hidden.
    m_searchEpiButton = toolButton(nullptr);
    m_searchEpiButton->setObjectName(QStringLiteral("searchEpiButton"));
    m_searchEpiButton->setToolTip(QStringLiteral("Поиск ЭПИ"));
    m_searchEpiButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogStart));
    m_searchEpiButton->hide();
    connect(m_searchEpiButton, &QToolButton::clicked, this, [this] { runInteractive([this] { m_search->run(); }); });
    // The order of this list is the order of the buttons from top to bottom.
    for (QAction *a : {m_copyRegNumberAction, m_copyAppNumberAction, m_copyBoxDAction, m_revokeAction, m_changeEpiRouteAction, m_viewLastNoticeAction})
        toolButton(a);
    m_answerRequestButton = toolButton(m_answerRequestAction);
    m_answerRequestButton->setObjectName(QStringLiteral("answerRequestButton"));
    m_answerRequestButton->hide();
    // The stretch keeps the buttons packed at the top of the 48-pixel column.
    buttonColumn->addStretch();
    m_documentsPanel->addSideWidget(buttons);

    m_newDocumentButton = new QPushButton(QStringLiteral("Передача документов"));
    m_newDocumentButton->setObjectName(QStringLiteral("newDocumentButton"));
    m_documentsPanel->addButtonInFront(m_newDocumentButton);
    // Sending runs interactively, so a failure while picking or sending files shows as a message
    // box.
    connect(m_newDocumentButton, &QPushButton::clicked, this, [this] { runInteractive([this] { m_sending->pickAndSend(); }); });
    return m_documentsPanel;
}

QWidget *MainWindow::buildArchiveTab()
{
    m_archivePanel = new DocumentListPanel(DocumentListPanel::Kind::Archive, m_tabs);
    // In the archive, both activating a row and asking for files open the files list with
    // isArchive set to true.
    connect(m_archivePanel, &DocumentListPanel::rowActivated, this, [this] { runInteractive([this] { showFilesOfSelected(true); }); });
    connect(m_archivePanel, &DocumentListPanel::filesRequested, this,
            [this] { runInteractive([this] { showFilesOfSelected(true); }); });
    // The archive's pages are read directly.
    connect(m_archivePanel, &DocumentListPanel::pageRequested, this, [this] { runInteractive([this] { refreshArchive(); }); });
    return m_archivePanel;
}

void MainWindow::buildTrayIcon()
{
    // The tray's balloon clicks and exit request are routed to this window, and its status texts
    // go to the status bar.
    m_tray = new TrayNotifier(this);
    connect(m_tray, &TrayNotifier::balloonClicked, this, &MainWindow::onBalloonClicked);
    connect(m_tray, &TrayNotifier::exitRequested, this, &QWidget::close);
    // As long as a balloon would show.
    connect(m_tray, &TrayNotifier::statusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, TrayNotifier::balloonMilliseconds); });
}

// ---- Paging and the action rules ------------------------------------------------------

void MainWindow::refreshArchive()
{
    // The busy cursor lasts for the server call and the paging update. The panel calls the lambda
    // with its own search text and skip count, so the panel decides which page is read.
    BusyCursor busy;
    m_archivePanel->reload([this](const QString &search, int skip) {
        return DocumentListCalls(*m_session).archivePage(search, skip);
    });
    m_archivePanel->updatePaging();
}

void MainWindow::updateDocumentActions()
{
    // The session's status types go to the rules together with the selection; the resulting flags
    // map one-to-one onto the eight actions.
    const DocumentActionStates a =
        documentActionStates(selectedDocument(m_documentsPanel->selectedRow()), m_session->statusTypes);
    m_copyRegNumberAction->setEnabled(a.copyRegNumber);
    m_copyAppNumberAction->setEnabled(a.copyAppNumber);
    m_printBarcodeAction->setEnabled(a.printBarcode);
    m_revokeAction->setEnabled(a.revokeDocument);
    m_changeEpiRouteAction->setEnabled(a.changeEpiRoute);
    m_viewLastNoticeAction->setEnabled(a.viewLastFile);
    m_copyBoxDAction->setEnabled(a.copyGText);
    m_answerRequestAction->setEnabled(a.answerForRequest);
}

void MainWindow::showFilesOfSelected(bool isArchive)
{
    // The flag picks the panel. Without a selected row, nothing is shown.
    if (const DocumentRow *row = (isArchive ? m_archivePanel : m_documentsPanel)->selectedRow())
        showFilesList(row->rqId, row->fileGuid, isArchive);
}

void MainWindow::onTabChanged(int index)
{
    QWidget *shown = m_tabs->widget(index);
    if (shown == m_archiveTab) {
        // The refresh timer stops whenever the archive is shown, whether or not the archive has
        // been read.
        m_refreshTimer->stop();
        if (!m_archiveRead) {
            m_archivePanel->showPaging();
            // m_archiveRead is set only after refreshArchive returns. If the read throws, the flag
            // stays false and the next visit to the archive tries again.
            runInteractive([this] {
                refreshArchive();
                m_archiveRead = true;
            });
        }
    } else if (m_lastTab == m_archiveTab && m_loggedIn) {
        m_refreshTimer->start();
    }
    // Remembered so the next change can tell whether the archive tab is being left.
    m_lastTab = shown;
}

// ---- The refresh cycle -------------------------------------------------------------

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the release, so the label does nothing else with the click.
    if (watched == m_doUpdatePane && event->type() == QEvent::MouseButtonRelease) {
        // A click on the pane asks for an unforced refresh, unlike the paging of the current list,
        // which forces one.
        refreshData(false);
        return true;
    }
    if (watched == m_outboxPane && event->type() == QEvent::MouseButtonRelease) {
        openOutboxWindow();
        return true;
    }
    if (watched == m_versionPane && event->type() == QEvent::MouseButtonRelease) {
        // updatePageToOpen yields a page only when the session says so; otherwise the click is
        // still consumed and nothing opens.
        if (const auto page = SettingsTabRules::updatePageToOpen(m_session->setup.isUpdateAvailable,
                                                                 m_session->setup.updateURL))
            QDesktopServices::openUrl(QUrl(*page));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
