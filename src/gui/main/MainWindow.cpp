#include "MainWindow.h"

#include "lists/DocumentActions.h"
#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/main/SettingsTab.h"
#include "refresh/RefreshRules.h"
#include "gui/main/TrayNotifier.h"
#include "document/CommonUtils.h"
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

SelectedDocument selectedDocument(const DocumentRow *row)
{
    return row ? SelectedDocument::fromRow(*row) : SelectedDocument();
}

} // namespace

MainWindow::MainWindow(const QString &settingsPath, UserPrompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_settingsPath(settingsPath)
    , m_prompts(prompts)
{
    buildWindow();
}

MainWindow::~MainWindow()
{
    // The lists' signals reach this window and the session: they go first.
    delete tabs;
    // Freeing the session closes the connection; nothing it raises may escape.
    try {
        m_session.reset();
    } catch (...) {
    }
}

void MainWindow::buildWindow()
{
    m_session = std::make_unique<Session>();
    setWindowTitle(UserPrompts::caption);
    resize(984, 662);
    setMinimumSize(820, 600);
    setFont(QFont(QStringLiteral("Segoe UI"), 8));

    buildRefreshCycle();

    buildActions();
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    currentTab = buildDocumentsTab();
    archiveTab = buildArchiveTab();
    vehicleSearchTab = new VehicleSearchTab(*m_session, m_prompts, tabs);
    connect(vehicleSearchTab, &VehicleSearchTab::permissionNoticeRequested, this, &MainWindow::viewCstmNotice);
    settingsTab = new SettingsTab(
        *m_session, m_prompts, [this](const QString &text, UserPrompts::Icon icon) { displayMessage(text, icon, false); },
        tabs);
    connect(settingsTab, &SettingsTab::rowStylesChanged, this, [this](const RowStyle &even, const RowStyle &odd) {
        m_evenStyle = even;
        m_oddStyle = odd;
        applyRowStyles();
    });
    connect(settingsTab, &SettingsTab::rowStylesToBeSaved, this, [this] { m_saveStyles = true; });
    vehicleSearchTab->setObjectName(QStringLiteral("vehicleSearchTab"));
    settingsTab->setObjectName(QStringLiteral("settingsTab"));
    tabs->addTab(currentTab, QStringLiteral("Документы"));
    tabs->addTab(archiveTab, QStringLiteral("Архив документов"));
    tabs->addTab(vehicleSearchTab, QStringLiteral("CSTMViewer"));
    tabs->addTab(settingsTab, QStringLiteral("Настройки"));
    setCentralWidget(tabs);
    connect(tabs, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);

    userPane = new QLabel(this);
    updatePane = new QLabel(this);
    doUpdatePane = new QLabel(QStringLiteral("Обновить данные"), this);
    QFont linkFont(QStringLiteral("Tahoma"));
    linkFont.setUnderline(true);
    doUpdatePane->setFont(linkFont);
    doUpdatePane->setCursor(Qt::PointingHandCursor);
    doUpdatePane->hide();
    doUpdatePane->installEventFilter(this);
    outboxPane = new QLabel(this);
    outboxPane->setObjectName(QStringLiteral("outboxPane"));
    outboxPane->setFont(linkFont);
    outboxPane->setCursor(Qt::PointingHandCursor);
    outboxPane->setToolTip(QStringLiteral("Файлы папки исходящих, которые ждут изменения или повторной попытки"));
    outboxPane->hide();
    outboxPane->installEventFilter(this);
    versionPane = new QLabel(this);
    versionPane->installEventFilter(this);
    userPane->setObjectName(QStringLiteral("userPane"));
    updatePane->setObjectName(QStringLiteral("updatePane"));
    doUpdatePane->setObjectName(QStringLiteral("doUpdatePane"));
    versionPane->setObjectName(QStringLiteral("versionPane"));
    statusBar()->addWidget(userPane);
    statusBar()->addWidget(updatePane);
    statusBar()->addWidget(doUpdatePane);
    statusBar()->addWidget(outboxPane);
    statusBar()->addPermanentWidget(versionPane);
}

void MainWindow::buildActions()
{
    const auto action = [this](const char *name, const char *hint, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), QString::fromUtf8(hint), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromUtf8(hint));
        a->setEnabled(false);
        return a;
    };
    copyRegNumberAction = action("copyRegNumberAction", "Копировать регистрационный номер", QStyle::SP_FileDialogDetailedView);
    copyAppNumberAction = action("copyAppNumberAction", "Копировать номер разрешения (свидетельства)", QStyle::SP_FileDialogInfoView);
    printBarcodeAction = action("printBarcodeAction", "Печать штрих-кода (СМГС)", QStyle::SP_DriveFDIcon);
    revokeAction = action("revokeAction", "Отзыв документа", QStyle::SP_DialogCancelButton);
    changeEpiRouteAction = action("changeEpiRouteAction", "Изменение РПТО (для ЭПИ)", QStyle::SP_BrowserReload);
    viewLastNoticeAction = action("viewLastNoticeAction", "Просмотр последнего извещения", QStyle::SP_FileDialogContentsView);
    copyBoxDAction = action("copyBoxDAction", "Копировать графу D", QStyle::SP_FileIcon);
    answerRequestAction = action("answerRequestAction", "Причина невозможности выполнения требования", QStyle::SP_MessageBoxQuestion);

    const auto copyColumn = [this](QString DocumentRow::*column) {
        if (const DocumentRow *row = documentsPanel->selectedRow())
            copyToClipboardRu(row->*column);
    };
    connect(copyRegNumberAction, &QAction::triggered, this, [copyColumn] { copyColumn(&DocumentRow::regNo); });
    connect(copyAppNumberAction, &QAction::triggered, this, [copyColumn] { copyColumn(&DocumentRow::appNo); });
    connect(viewLastNoticeAction, &QAction::triggered, this, [this] { runInteractive([this] { viewLastNotice(); }); });
    connect(copyBoxDAction, &QAction::triggered, this, [this] { runInteractive([this] { copyBoxD(); }); });
    connect(revokeAction, &QAction::triggered, this, [this] { runInteractive([this] { revokeSelectedDocument(); }); });
    connect(changeEpiRouteAction, &QAction::triggered, this, [this] { runInteractive([this] { changeRouteOfSelected(); }); });
}

QWidget *MainWindow::buildDocumentsTab()
{
    documentsPanel = new DocumentListPanel(DocumentListPanel::Kind::CurrentDocuments, tabs);
    documentMenu = new QMenu(this);
    documentMenu->addAction(copyRegNumberAction);
    documentMenu->addAction(copyAppNumberAction);
    documentMenu->addAction(copyBoxDAction);
    // "Печать штрих-кода (СМГС)" has no operation behind it and is not offered.
    printBarcodeAction->setVisible(false);
    documentsPanel->setContextMenu(documentMenu);
    connect(documentsPanel, &DocumentListPanel::rowActivated, this, [this] { runInteractive([this] { viewLastNotice(); }); });
    connect(documentsPanel, &DocumentListPanel::selectionChanged, this, &MainWindow::updateDocumentActions);
    // A page of the current list is read by a forced refresh.
    connect(documentsPanel, &DocumentListPanel::pageRequested, this, [this] { refreshData(true); });
    connect(documentsPanel, &DocumentListPanel::filesRequested, this,
            [this] { runInteractive([this] { showFilesOfSelected(false); }); });

    auto *buttons = new QWidget;
    buttons->setFixedWidth(48);
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(5, 0, 5, 0);
    const auto toolButton = [buttons, buttonColumn](QAction *a) {
        auto *b = new QToolButton(buttons);
        b->setFixedSize(38, 38);
        b->setAutoRaise(true);
        if (a)
            b->setDefaultAction(a);
        buttonColumn->addWidget(b);
        return b;
    };
    searchEpiButton = toolButton(nullptr);
    searchEpiButton->setObjectName(QStringLiteral("searchEpiButton"));
    searchEpiButton->setToolTip(QStringLiteral("Поиск ЭПИ"));
    searchEpiButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogStart));
    searchEpiButton->hide();
    connect(searchEpiButton, &QToolButton::clicked, this, [this] { runInteractive([this] { searchEpi(); }); });
    for (QAction *a : {copyRegNumberAction, copyAppNumberAction, copyBoxDAction, revokeAction, changeEpiRouteAction, viewLastNoticeAction})
        toolButton(a);
    answerRequestButton = toolButton(answerRequestAction);
    answerRequestButton->setObjectName(QStringLiteral("answerRequestButton"));
    answerRequestButton->hide();
    buttonColumn->addStretch();
    documentsPanel->addSideWidget(buttons);

    newDocumentButton = new QPushButton(QStringLiteral("Передача документов"));
    newDocumentButton->setObjectName(QStringLiteral("newDocumentButton"));
    documentsPanel->addButtonInFront(newDocumentButton);
    connect(newDocumentButton, &QPushButton::clicked, this, [this] { runInteractive([this] { onNewDocumentClicked(); }); });
    return documentsPanel;
}

QWidget *MainWindow::buildArchiveTab()
{
    archivePanel = new DocumentListPanel(DocumentListPanel::Kind::Archive, tabs);
    connect(archivePanel, &DocumentListPanel::rowActivated, this, [this] { runInteractive([this] { showFilesOfSelected(true); }); });
    connect(archivePanel, &DocumentListPanel::filesRequested, this,
            [this] { runInteractive([this] { showFilesOfSelected(true); }); });
    // The archive's pages are read directly.
    connect(archivePanel, &DocumentListPanel::pageRequested, this, [this] { runInteractive([this] { refreshArchive(); }); });
    return archivePanel;
}

void MainWindow::buildTrayIcon()
{
    tray = new TrayNotifier(this);
    connect(tray, &TrayNotifier::balloonClicked, this, &MainWindow::onBalloonClicked);
    connect(tray, &TrayNotifier::exitRequested, this, &QWidget::close);
    // As long as a balloon would show.
    connect(tray, &TrayNotifier::statusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, TrayNotifier::balloonMilliseconds); });
}

// ---- Paging and the action rules ------------------------------------------------------

void MainWindow::refreshArchive()
{
    BusyCursor busy;
    archivePanel->reload([this](const QString &search, int skip) {
        return DocumentListCalls(*m_session).archivePage(search, skip);
    });
    archivePanel->updatePaging();
}

void MainWindow::updateDocumentActions()
{
    const DocumentActionStates a =
        documentActionStates(selectedDocument(documentsPanel->selectedRow()), m_session->statusTypes);
    copyRegNumberAction->setEnabled(a.copyRegNumber);
    copyAppNumberAction->setEnabled(a.copyAppNumber);
    printBarcodeAction->setEnabled(a.printBarcode);
    revokeAction->setEnabled(a.revokeDocument);
    changeEpiRouteAction->setEnabled(a.changeEpiRoute);
    viewLastNoticeAction->setEnabled(a.viewLastFile);
    copyBoxDAction->setEnabled(a.copyGText);
    answerRequestAction->setEnabled(a.answerForRequest);
}

void MainWindow::showFilesOfSelected(bool isArchive)
{
    if (const DocumentRow *row = (isArchive ? archivePanel : documentsPanel)->selectedRow())
        showFilesList(row->rqId, row->fileGuid, isArchive);
}

void MainWindow::onTabChanged(int index)
{
    QWidget *shown = tabs->widget(index);
    if (shown == archiveTab) {
        refreshTimer->stop();
        if (!m_archiveRead) {
            archivePanel->showPaging();
            runInteractive([this] {
                refreshArchive();
                m_archiveRead = true;
            });
        }
    } else if (m_lastTab == archiveTab && m_loggedIn) {
        refreshTimer->start();
    }
    m_lastTab = shown;
}

// ---- The refresh cycle -------------------------------------------------------------

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == doUpdatePane && event->type() == QEvent::MouseButtonRelease) {
        refreshData(false);
        return true;
    }
    if (watched == outboxPane && event->type() == QEvent::MouseButtonRelease) {
        openOutboxWindow();
        return true;
    }
    if (watched == versionPane && event->type() == QEvent::MouseButtonRelease) {
        if (const auto page = SettingsTabRules::updatePageToOpen(m_session->setup.isUpdateAvailable,
                                                                 m_session->setup.updateURL))
            QDesktopServices::openUrl(QUrl(*page));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
