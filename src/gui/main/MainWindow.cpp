#include "MainWindow.h"
#include "gui/main/MainWindowText.h"

#include "lists/DocumentActions.h"
#include "gui/main/DocumentGridDelegate.h"
#include "gui/main/DocumentListModel.h"
#include "gui/main/MessageFlags.h"
#include "lists/PageText.h"
#include "refresh/RefreshRules.h"
#include "gui/main/TrayNotifier.h"
#include "document/CommonUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Log.h"
#include "platform/UserPrompts.h"
#include "server/Session.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using MainWindowText::caption;
using MainWindowText::errorText;

namespace {

QPushButton *pagingButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setFixedHeight(22);
    b->setEnabled(false);
    return b;
}

// The panel under a document grid: search field, page text and paging buttons; the
// grid's own buttons go in front of them.
struct ListPanel
{
    QWidget *panel;
    QHBoxLayout *row;
    QLabel *searchLabel;
    QLineEdit *search;
    QLabel *skipText;
    QPushButton *prev;
    QPushButton *reset;
    QPushButton *next;
};

ListPanel buildListPanel(QWidget *parent, int searchMaxLength, const std::function<int()> &skip,
                         const std::function<void(int)> &page)
{
    ListPanel p;
    p.panel = new QWidget(parent);
    p.panel->setFixedHeight(66);
    p.row = new QHBoxLayout(p.panel);
    p.searchLabel = new QLabel(QStringLiteral("Поиск по номеру:"), p.panel);
    p.search = new QLineEdit(p.panel);
    p.search->setMaxLength(searchMaxLength);
    p.skipText = new QLabel(p.panel);
    p.prev = pagingButton(p.panel);
    p.reset = pagingButton(p.panel);
    p.next = pagingButton(p.panel);
    p.row->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *> {p.searchLabel, p.search, p.skipText, p.prev, p.reset, p.next})
        p.row->addWidget(w);
    QObject::connect(p.next, &QPushButton::clicked, p.panel, [skip, page] { page(skip() + PageText::pageSize); });
    QObject::connect(p.prev, &QPushButton::clicked, p.panel,
                     [skip, page] { page(qMax(0, skip() - PageText::pageSize)); });
    QObject::connect(p.reset, &QPushButton::clicked, p.panel, [page] { page(0); });
    QObject::connect(p.search, &QLineEdit::returnPressed, p.panel, [page] { page(0); });
    // Paging and search from the keyboard; a hidden tab's or disabled button's key does nothing.
    // Own shortcuts: a button's setText() replaces its shortcut with the caption's mnemonic.
    for (const auto &[button, key] : {std::pair {p.prev, Qt::Key_PageUp}, std::pair {p.next, Qt::Key_PageDown},
                                      std::pair {p.reset, Qt::Key_Home}})
        QObject::connect(new QShortcut(QKeySequence(Qt::ALT | key), button), &QShortcut::activated, button,
                         &QPushButton::click);
    QObject::connect(new QShortcut(QKeySequence::Find, p.search), &QShortcut::activated, p.search, [search = p.search] {
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });
    return p;
}

void setPagingCaptions(QPushButton *prev, QPushButton *reset, QPushButton *next)
{
    reset->setText(PageText::resetText());
    prev->setToolTip(PageText::prevHint());
    reset->setToolTip(PageText::resetHint());
    next->setToolTip(PageText::nextHint());
}

void applyPaging(const PageText::PagingState &s, QLabel *text, QPushButton *prev, QPushButton *reset,
                 QPushButton *next)
{
    text->setText(s.pageText);
    prev->setText(s.prevText);
    next->setText(s.nextText);
    prev->setEnabled(s.prevEnabled);
    reset->setEnabled(s.resetEnabled);
    next->setEnabled(s.nextEnabled);
}
} // namespace

MainWindow::MainWindow(const QString &settingsPath, QWidget *parent)
    : QMainWindow(parent)
    , m_settingsPath(settingsPath)
{
    buildWindow();
}

MainWindow::~MainWindow()
{
    // The models read Session's lists: they go before the session does.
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
    setWindowTitle(caption);
    resize(984, 662);
    setMinimumSize(820, 600);
    setFont(QFont(QStringLiteral("Segoe UI"), 8));

    buildRefreshCycle();

    buildActions();
    tabs = new QTabWidget(this);
    currentTab = buildDocumentsTab();
    archiveTab = buildArchiveTab();
    vehicleSearchTab = new QWidget(tabs);
    settingsTab = new QWidget(tabs);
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
    versionPane = new QLabel(this);
    statusBar()->addWidget(userPane);
    statusBar()->addWidget(updatePane);
    statusBar()->addWidget(doUpdatePane);
    statusBar()->addPermanentWidget(versionPane);
}

void MainWindow::buildActions()
{
    const auto action = [this](const char *hint, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), QString::fromUtf8(hint), this);
        a->setToolTip(QString::fromUtf8(hint));
        a->setEnabled(false);
        return a;
    };
    copyRegNumberAction = action("Копировать регистрационный номер", QStyle::SP_FileDialogDetailedView);
    copyAppNumberAction = action("Копировать номер разрешения (свидетельства)", QStyle::SP_FileDialogInfoView);
    printBarcodeAction = action("Печать штрих-кода (СМГС)", QStyle::SP_DriveFDIcon);
    revokeAction = action("Отзыв документа", QStyle::SP_DialogCancelButton);
    changeEpiRouteAction = action("Изменение РПТО (для ЭПИ)", QStyle::SP_BrowserReload);
    viewLastNoticeAction = action("Просмотр последнего извещения", QStyle::SP_FileDialogContentsView);
    copyBoxDAction = action("Копировать графу D", QStyle::SP_FileIcon);
    answerRequestAction = action("Причина невозможности выполнения требования", QStyle::SP_MessageBoxQuestion);

    const auto copyColumn = [this](const QString &column) {
        const ResultSet &list = m_session->documentList;
        if (list.isOpen() && !list.eof())
            copyToClipboardRu(list.asString(column));
    };
    connect(copyRegNumberAction, &QAction::triggered, this, [copyColumn] { copyColumn(QStringLiteral("rq_regno")); });
    connect(copyAppNumberAction, &QAction::triggered, this, [copyColumn] { copyColumn(QStringLiteral("rq_appno")); });
    connect(viewLastNoticeAction, &QAction::triggered, this, [this] { runInteractive([this] { viewLastNotice(); }); });
    connect(copyBoxDAction, &QAction::triggered, this, [this] { runInteractive([this] { copyBoxD(); }); });
}

QTableView *MainWindow::buildGrid(DocumentListModel *model)
{
    auto *view = new QTableView;
    view->setModel(model);
    view->setItemDelegate(new DocumentGridDelegate(model->bands(), view));
    auto *header = new BandedHeader(model->bands(), view);
    view->setHorizontalHeader(header);
    for (int band = 0; band < model->bands().size(); ++band)
        if (model->bands()[band].width > 0)
            header->resizeSection(band, model->bands()[band].width);
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(true);
    view->installEventFilter(this);
    // The grid's current row is the result set's current row.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, model](const QModelIndex &current) {
                if (current.isValid())
                    model->list().setCurrentRow(current.row());
                if (model == documentsModel)
                    updateDocumentActions();
            });
    return view;
}

QWidget *MainWindow::buildDocumentsTab()
{
    auto *tab = new QWidget(tabs);
    documentsModel = new DocumentListModel(m_session->documentList, DocumentGridLayout::currentDocumentsBands(), true, this);
    documentsView = buildGrid(documentsModel);
    documentsView->setContextMenuPolicy(Qt::CustomContextMenu);
    documentMenu = new QMenu(this);
    documentMenu->addAction(copyRegNumberAction);
    documentMenu->addAction(copyAppNumberAction);
    documentMenu->addAction(copyBoxDAction);
    documentMenu->addAction(printBarcodeAction);
    connect(documentsView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        documentMenu->popup(documentsView->viewport()->mapToGlobal(pos));
    });
    connect(documentsView, &QAbstractItemView::doubleClicked, this,
            [this] { runInteractive([this] { viewLastNotice(); }); });

    auto *buttons = new QWidget(tab);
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
    searchEpiButton->setToolTip(QStringLiteral("Поиск ЭПИ"));
    searchEpiButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogStart));
    searchEpiButton->hide();
    for (QAction *a : {copyRegNumberAction, copyAppNumberAction, copyBoxDAction, revokeAction, changeEpiRouteAction, viewLastNoticeAction})
        toolButton(a);
    answerRequestButton = toolButton(answerRequestAction);
    answerRequestButton->hide();
    buttonColumn->addStretch();

    const ListPanel p = buildListPanel(tab, 18, [this] { return documentsSkip; }, [this](int skip) { pageDocuments(skip); });
    newDocumentButton = new QPushButton(QStringLiteral("Передача документов"), p.panel);
    filesButton = new QPushButton(QStringLiteral("Файлы"), p.panel);
    filesButton->setEnabled(false);
    p.row->insertWidget(0, newDocumentButton);
    p.row->insertWidget(1, filesButton);
    searchLabel = p.searchLabel;
    searchEdit = p.search;
    pageLabel = p.skipText;
    prevPageButton = p.prev;
    firstPageButton = p.reset;
    nextPageButton = p.next;
    // Shown once the user has logged in.
    for (QWidget *w : std::initializer_list<QWidget *> {searchLabel, searchEdit, pageLabel, prevPageButton, firstPageButton,
                                                         nextPageButton})
        w->hide();
    connect(newDocumentButton, &QPushButton::clicked, this, [this] { runInteractive([this] { onNewDocumentClicked(); }); });
    connect(filesButton, &QPushButton::clicked, this,
            [this] { runInteractive([this] { showFilesOfSelected(false); }); });

    auto *grid = new QHBoxLayout;
    grid->addWidget(documentsView, 1);
    grid->addWidget(buttons);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(grid, 1);
    layout->addWidget(p.panel);
    return tab;
}

QWidget *MainWindow::buildArchiveTab()
{
    auto *tab = new QWidget(tabs);
    archiveModel = new DocumentListModel(m_session->archiveList, DocumentGridLayout::archiveBands(), false, this);
    archiveView = buildGrid(archiveModel);
    connect(archiveView, &QAbstractItemView::doubleClicked, this,
            [this] { runInteractive([this] { showFilesOfSelected(true); }); });

    const ListPanel p = buildListPanel(tab, 20, [this] { return archiveSkip; }, [this](int skip) { pageArchive(skip); });
    archiveFilesButton = new QPushButton(QStringLiteral("Файлы"), p.panel);
    archiveFilesButton->setEnabled(false);
    p.row->insertWidget(0, archiveFilesButton);
    archiveSearchEdit = p.search;
    archivePageLabel = p.skipText;
    archivePrevPageButton = p.prev;
    archiveFirstPageButton = p.reset;
    archiveNextPageButton = p.next;
    connect(archiveFilesButton, &QPushButton::clicked, this, [this] { runInteractive([this] { showFilesOfSelected(true); }); });

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(archiveView, 1);
    layout->addWidget(p.panel);
    return tab;
}

void MainWindow::buildTrayIcon()
{
    tray = new TrayNotifier(this);
    connect(tray, &TrayNotifier::balloonClicked, this, &MainWindow::onBalloonClicked);
    connect(tray, &TrayNotifier::exitRequested, this, &QWidget::close);
}

void MainWindow::runInteractive(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        UserPrompts::instance().message(caption, errorText(e), UserPrompts::Icon::Error);
    }
}

// ---- Paging and the action rules ------------------------------------------------------

void MainWindow::updatePagingVisibility()
{
    setPagingCaptions(prevPageButton, firstPageButton, nextPageButton);
    for (QWidget *w : std::initializer_list<QWidget *> {pageLabel, prevPageButton, firstPageButton, nextPageButton, searchLabel,
                                                         searchEdit})
        w->show();
}

void MainWindow::updatePaging()
{
    applyPaging(PageText::pagingState(documentsSkip, m_session->documentList.rowCount()), pageLabel, prevPageButton, firstPageButton,
                nextPageButton);
}

void MainWindow::updateArchivePagingVisibility()
{
    setPagingCaptions(archivePrevPageButton, archiveFirstPageButton, archiveNextPageButton);
}

void MainWindow::updateArchivePaging()
{
    applyPaging(PageText::pagingState(archiveSkip, m_session->archiveList.rowCount()), archivePageLabel, archivePrevPageButton,
                archiveFirstPageButton, archiveNextPageButton);
}

void MainWindow::pageDocuments(int skip)
{
    documentsSkip = skip;
    pageLabel->setText(PageText::pendingPageText(documentsSkip));
    refreshData(true);
}

void MainWindow::pageArchive(int skip)
{
    archiveSkip = skip;
    archivePageLabel->setText(PageText::pendingPageText(archiveSkip));
    runInteractive([this] { refreshArchive(); });
}

void MainWindow::refreshArchive()
{
    BusyCursor busy;
    const int count = archiveModel->reload(
        [this] { return m_session->refreshArchiveList(archiveSearchEdit->text(), archiveSkip); });
    selectCurrentRow(archiveView, archiveModel);
    archiveFilesButton->setEnabled(count > 0);
    updateArchivePaging();
}

void MainWindow::selectCurrentRow(QTableView *view, DocumentListModel *model)
{
    const ResultSet &list = model->list();
    if (list.isOpen() && !list.eof())
        view->selectRow(list.currentRow());
    if (model == documentsModel)
        updateDocumentActions();
}

void MainWindow::updateDocumentActions()
{
    const DocumentActionStates a =
        documentActionStates(SelectedDocument::fromCurrentRow(m_session->documentList), m_session->statusTypes);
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
    const ResultSet &list = isArchive ? m_session->archiveList : m_session->documentList;
    if (list.isOpen() && !list.eof())
        showFilesList(list.asInt(QStringLiteral("rq_id")), list.asString(QStringLiteral("rq_fileguid")), isArchive);
}

void MainWindow::onTabChanged(int index)
{
    QWidget *shown = tabs->widget(index);
    if (shown == archiveTab) {
        refreshTimer->stop();
        if (!m_archiveRead) {
            updateArchivePagingVisibility();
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
    if (event->type() == QEvent::KeyPress && (watched == documentsView || watched == archiveView)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == documentsView)
                runInteractive([this] { viewLastNotice(); });
            else
                runInteractive([this] { showFilesOfSelected(true); });
            return true;
        }
    }
    if (watched == doUpdatePane && event->type() == QEvent::MouseButtonRelease) {
        refreshData(false);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
