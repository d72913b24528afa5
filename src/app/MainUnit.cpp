/*
 * Builds the main window and drives its two document lists: current documents and the archive.
 * Each list has a TDocumentListModel over one of the session's result sets, a banded grid and a
 * paging panel. The grid's current row moves the result set's cursor, and for current documents
 * that recomputes which actions are enabled. Paging stores the new offset and reloads the list.
 * Switching tabs stops or restarts the refresh timer and reads the archive on its first showing.
 * Interactive handlers run through runInteractive, which turns a std::exception into a message
 * box.
 */
#include "MainUnit.h"
#include "MainWindowText.h"

#include "DocumentActions.h"
#include "DocumentGridDelegate.h"
#include "DocumentListModel.h"
#include "MessageFlags.h"
#include "PageText.h"
#include "RefreshRules.h"
#include "TrayNotifier.h"
#include "document/CommonUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Log.h"
#include "platform/UserPrompts.h"
#include "server/DMUnit.h"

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

// Paging buttons start disabled, and applyPaging enables them from the computed state.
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
    // Callers insert their own buttons at index 0 of this row. That places them before the
    // stretch, on the left.
    QHBoxLayout *row;
    QLabel *searchLabel;
    QLineEdit *search;
    QLabel *skipText;
    QPushButton *prev;
    QPushButton *reset;
    QPushButton *next;
};

// skip is called when a button is clicked, not when the panel is built, so every click works from
// the list's current offset. Prev never goes below 0: an offset smaller than one page goes back to
// 0.
ListPanel buildListPanel(QWidget *parent, int searchMaxLength, const std::function<int()> &skip,
                         const std::function<void(int)> &page)
{
    ListPanel p;
    p.panel = new QWidget(parent);
    p.panel->setFixedHeight(66);
    p.row = new QHBoxLayout(p.panel);
    p.searchLabel = new QLabel(QStringLiteral("Поиск по номеру:"), p.panel);
    p.search = new QLineEdit(p.panel);
    // The documents tab passes 18 and the archive tab passes 20.
    p.search->setMaxLength(searchMaxLength);
    p.skipText = new QLabel(p.panel);
    p.prev = pagingButton(p.panel);
    p.reset = pagingButton(p.panel);
    p.next = pagingButton(p.panel);
    // The leading stretch pushes the search and paging widgets to the right edge.
    p.row->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *> {p.searchLabel, p.search, p.skipText, p.prev, p.reset, p.next})
        p.row->addWidget(w);
    QObject::connect(p.next, &QPushButton::clicked, p.panel, [skip, page] { page(skip() + PageText::pageSize); });
    QObject::connect(p.prev, &QPushButton::clicked, p.panel,
                     [skip, page] { page(qMax(0, skip() - PageText::pageSize)); });
    QObject::connect(p.reset, &QPushButton::clicked, p.panel, [page] { page(0); });
    // A new search always starts from the first page.
    QObject::connect(p.search, &QLineEdit::returnPressed, p.panel, [page] { page(0); });
    // Paging and search from the keyboard; a hidden tab's or disabled button's key does nothing.
    // Own shortcuts: a button's setText() replaces its shortcut with the caption's mnemonic.
    for (const auto &[button, key] : {std::pair {p.prev, Qt::Key_PageUp}, std::pair {p.next, Qt::Key_PageDown},
                                      std::pair {p.reset, Qt::Key_Home}})
        QObject::connect(new QShortcut(QKeySequence(Qt::ALT | key), button), &QShortcut::activated, button,
                         &QPushButton::click);
    // Find focuses the search field and selects its text, so that typing replaces the previous
    // number.
    QObject::connect(new QShortcut(QKeySequence::Find, p.search), &QShortcut::activated, p.search, [search = p.search] {
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });
    return p;
}

// Only reset gets a caption here. Prev and next get their text from applyPaging, because their
// text depends on the page.
void setPagingCaptions(QPushButton *prev, QPushButton *reset, QPushButton *next)
{
    reset->setText(PageText::resetText());
    prev->setToolTip(PageText::prevHint());
    reset->setToolTip(PageText::resetHint());
    next->setToolTip(PageText::nextHint());
}

// Copies a state computed by PageText onto the widgets. The text and enabled flags come from
// there.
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

// Only builds the widgets. Settings, the login and the timer start come later, in startUp.
TVorlentForm::TVorlentForm(const QString &settingsPath, QWidget *parent)
    : QMainWindow(parent)
    , m_settingsPath(settingsPath)
{
    buildWindow();
}

TVorlentForm::~TVorlentForm()
{
    // The models read TDM's lists: they go before the session does.
    delete pageControl;
    // Freeing the session closes the connection; nothing it raises may escape.
    try {
        m_dm.reset();
    } catch (...) {
    }
}

void TVorlentForm::buildWindow()
{
    // The session object must exist first, because the tab builders bind the models to its result
    // sets.
    m_dm = std::make_unique<TDM>();
    setWindowTitle(caption);
    resize(984, 662);
    setMinimumSize(820, 600);
    setFont(QFont(QStringLiteral("Segoe UI"), 8));

    // The timer is created stopped. startUp starts it after the login.
    Timer1 = new QTimer(this);
    Timer1->setInterval(RefreshRules::tickMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TVorlentForm::Timer1Timer);

    buildActions();
    pageControl = new QTabWidget(this);
    cxCurrentDocsTab = buildDocumentsTab();
    cxArchiveDocsTab = buildArchiveTab();
    cxCSTMVieverTab = new QWidget(pageControl);
    cxSettingsTab = new QWidget(pageControl);
    pageControl->addTab(cxCurrentDocsTab, QStringLiteral("Документы"));
    pageControl->addTab(cxArchiveDocsTab, QStringLiteral("Архив документов"));
    pageControl->addTab(cxCSTMVieverTab, QStringLiteral("CSTMViewer"));
    pageControl->addTab(cxSettingsTab, QStringLiteral("Настройки"));
    setCentralWidget(pageControl);
    connect(pageControl, &QTabWidget::currentChanged, this, &TVorlentForm::pageControlChange);

    userPane = new QLabel(this);
    updatePane = new QLabel(this);
    doUpdatePane = new QLabel(QStringLiteral("Обновить данные"), this);
    QFont linkFont(QStringLiteral("Tahoma"));
    linkFont.setUnderline(true);
    doUpdatePane->setFont(linkFont);
    doUpdatePane->setCursor(Qt::PointingHandCursor);
    // The refresh link starts hidden. eventFilter turns a click on it into a refresh that is not
    // forced.
    doUpdatePane->hide();
    doUpdatePane->installEventFilter(this);
    versionPane = new QLabel(this);
    statusBar()->addWidget(userPane);
    statusBar()->addWidget(updatePane);
    statusBar()->addWidget(doUpdatePane);
    statusBar()->addPermanentWidget(versionPane);
}

// Every action starts disabled. dsRQListDataChange enables the ones the selected document allows.
void TVorlentForm::buildActions()
{
    const auto action = [this](const char *hint, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), QString::fromUtf8(hint), this);
        a->setToolTip(QString::fromUtf8(hint));
        a->setEnabled(false);
        return a;
    };
    aCopyRegNumber = action("Копировать регистрационный номер", QStyle::SP_FileDialogDetailedView);
    aCopyAppNumber = action("Копировать номер разрешения (свидетельства)", QStyle::SP_FileDialogInfoView);
    aPrintBarcode = action("Печать штрих-кода (СМГС)", QStyle::SP_DriveFDIcon);
    aRevokeDocument = action("Отзыв документа", QStyle::SP_DialogCancelButton);
    aChangeEpiRoute = action("Изменение РПТО (для ЭПИ)", QStyle::SP_BrowserReload);
    aViewLastFile = action("Просмотр последнего извещения", QStyle::SP_FileDialogContentsView);
    aCopyGText = action("Копировать графу D", QStyle::SP_FileIcon);
    aAnswerForRequest = action("Причина невозможности выполнения требования", QStyle::SP_MessageBoxQuestion);

    const auto copyColumn = [this](const QString &column) {
        const TResultSet &list = m_dm->qRQlist;
        // Copies nothing when the list is closed or past its last row.
        if (list.isOpen() && !list.eof())
            copyToClipboardRu(list.asString(column));
    };
    connect(aCopyRegNumber, &QAction::triggered, this, [copyColumn] { copyColumn(QStringLiteral("rq_regno")); });
    connect(aCopyAppNumber, &QAction::triggered, this, [copyColumn] { copyColumn(QStringLiteral("rq_appno")); });
    connect(aViewLastFile, &QAction::triggered, this, [this] { runInteractive([this] { viewLastNotice(); }); });
    connect(aCopyGText, &QAction::triggered, this, [this] { runInteractive([this] { aCopyGTextExecute(); }); });
}

QTableView *TVorlentForm::buildGrid(TDocumentListModel *model)
{
    auto *view = new QTableView;
    view->setModel(model);
    view->setItemDelegate(new TDocumentGridDelegate(model->bands(), view));
    auto *header = new TBandedHeader(model->bands(), view);
    view->setHorizontalHeader(header);
    // Bands with a width of 0 or less keep the header's default size.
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
    // The form's eventFilter takes Enter and Return on the grid.
    view->installEventFilter(this);
    // The grid's current row is the result set's current row.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, model](const QModelIndex &current) {
                if (current.isValid())
                    model->list().setCurrentRow(current.row());
                // Only the current-documents grid changes the actions' enabled state.
                if (model == documentsModel)
                    dsRQListDataChange();
            });
    return view;
}

QWidget *TVorlentForm::buildDocumentsTab()
{
    auto *tab = new QWidget(pageControl);
    documentsModel = new TDocumentListModel(m_dm->qRQlist, DocumentGridLayout::currentDocumentsBands(), true, this);
    cxDocumentsView = buildGrid(documentsModel);
    cxDocumentsView->setContextMenuPolicy(Qt::CustomContextMenu);
    rqListPopupMenu = new QMenu(this);
    rqListPopupMenu->addAction(aCopyRegNumber);
    rqListPopupMenu->addAction(aCopyAppNumber);
    rqListPopupMenu->addAction(aCopyGText);
    rqListPopupMenu->addAction(aPrintBarcode);
    connect(cxDocumentsView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        rqListPopupMenu->popup(cxDocumentsView->viewport()->mapToGlobal(pos));
    });
    connect(cxDocumentsView, &QAbstractItemView::doubleClicked, this,
            [this] { runInteractive([this] { viewLastNotice(); }); });

    auto *buttons = new QWidget(tab);
    buttons->setFixedWidth(48);
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(5, 0, 5, 0);
    // A null action gives a plain button that the caller sets up itself, as SearchEPIBtn is.
    const auto toolButton = [buttons, buttonColumn](QAction *a) {
        auto *b = new QToolButton(buttons);
        b->setFixedSize(38, 38);
        b->setAutoRaise(true);
        if (a)
            b->setDefaultAction(a);
        buttonColumn->addWidget(b);
        return b;
    };
    SearchEPIBtn = toolButton(nullptr);
    SearchEPIBtn->setToolTip(QStringLiteral("Поиск ЭПИ"));
    SearchEPIBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogStart));
    // Login shows this button only when the user's EPI search is enabled.
    SearchEPIBtn->hide();
    for (QAction *a : {aCopyRegNumber, aCopyAppNumber, aCopyGText, aRevokeDocument, aChangeEpiRoute, aViewLastFile})
        toolButton(a);
    answerForRequestBtn = toolButton(aAnswerForRequest);
    answerForRequestBtn->hide();
    buttonColumn->addStretch();

    // The documents list pages through pageDocuments, which runs a forced refresh.
    const ListPanel p = buildListPanel(tab, 18, [this] { return documentsSkip; }, [this](int skip) { pageDocuments(skip); });
    cxNewDocButton = new QPushButton(QStringLiteral("Передача документов"), p.panel);
    cxFileListButton = new QPushButton(QStringLiteral("Файлы"), p.panel);
    cxFileListButton->setEnabled(false);
    p.row->insertWidget(0, cxNewDocButton);
    p.row->insertWidget(1, cxFileListButton);
    searchLabel = p.searchLabel;
    cxSearchText = p.search;
    cxSkipText = p.skipText;
    skipPrev = p.prev;
    skipReset = p.reset;
    skipNext = p.next;
    // Shown once the user has logged in.
    for (QWidget *w : std::initializer_list<QWidget *> {searchLabel, cxSearchText, cxSkipText, skipPrev, skipReset,
                                                         skipNext})
        w->hide();
    connect(cxNewDocButton, &QPushButton::clicked, this, [this] { runInteractive([this] { cxNewDocButtonClick(); }); });
    connect(cxFileListButton, &QPushButton::clicked, this,
            [this] { runInteractive([this] { showFilesOfSelected(false); }); });

    auto *grid = new QHBoxLayout;
    grid->addWidget(cxDocumentsView, 1);
    grid->addWidget(buttons);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(grid, 1);
    layout->addWidget(p.panel);
    return tab;
}

QWidget *TVorlentForm::buildArchiveTab()
{
    auto *tab = new QWidget(pageControl);
    archiveModel = new TDocumentListModel(m_dm->qArchiveList, DocumentGridLayout::archiveBands(), false, this);
    cxGridDBBandedTableView2 = buildGrid(archiveModel);
    connect(cxGridDBBandedTableView2, &QAbstractItemView::doubleClicked, this,
            [this] { runInteractive([this] { showFilesOfSelected(true); }); });

    // Unlike the documents tab, the archive's paging widgets are not hidden here. The archive is
    // read on the first visit to its tab.
    const ListPanel p = buildListPanel(tab, 20, [this] { return archiveSkip; }, [this](int skip) { pageArchive(skip); });
    cxArchiveFilesBtn = new QPushButton(QStringLiteral("Файлы"), p.panel);
    cxArchiveFilesBtn->setEnabled(false);
    p.row->insertWidget(0, cxArchiveFilesBtn);
    cxArchNum = p.search;
    cxSkipArchText = p.skipText;
    skipArchPrev = p.prev;
    skipArchReset = p.reset;
    skipArchNext = p.next;
    connect(cxArchiveFilesBtn, &QPushButton::clicked, this, [this] { runInteractive([this] { showFilesOfSelected(true); }); });

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(cxGridDBBandedTableView2, 1);
    layout->addWidget(p.panel);
    return tab;
}

void TVorlentForm::buildTrayIcon()
{
    tray = new TTrayNotifier(this);
    connect(tray, &TTrayNotifier::balloonClicked, this, &TVorlentForm::RzTrayIcon1BalloonHintClick);
    // Exit from the tray closes the window, which runs closeEvent and so saves the settings.
    connect(tray, &TTrayNotifier::exitRequested, this, &QWidget::close);
}

// Only std::exception is caught. Any other exception passes through to the caller.
void TVorlentForm::runInteractive(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        UserPrompts::instance().message(caption, errorText(e), UserPrompts::Icon::Error);
    }
}

// ---- Paging and the action rules ------------------------------------------------------

void TVorlentForm::SetButtonsVisibility()
{
    // Shows the paging and search widgets that buildDocumentsTab hid.
    setPagingCaptions(skipPrev, skipReset, skipNext);
    for (QWidget *w : std::initializer_list<QWidget *> {cxSkipText, skipPrev, skipReset, skipNext, searchLabel,
                                                         cxSearchText})
        w->show();
}

void TVorlentForm::CheckSkipButtons()
{
    // PageText decides the text and the enabled buttons from the offset and the number of rows on
    // the current page.
    applyPaging(PageText::pagingState(documentsSkip, m_dm->qRQlist.rowCount()), cxSkipText, skipPrev, skipReset,
                skipNext);
}

void TVorlentForm::SetArchButtonsVisibility()
{
    setPagingCaptions(skipArchPrev, skipArchReset, skipArchNext);
}

void TVorlentForm::checkSkipArchButtons()
{
    applyPaging(PageText::pagingState(archiveSkip, m_dm->qArchiveList.rowCount()), cxSkipArchText, skipArchPrev,
                skipArchReset, skipArchNext);
}

void TVorlentForm::pageDocuments(int skip)
{
    documentsSkip = skip;
    // The pending page text shows until the refresh replaces it.
    cxSkipText->setText(PageText::pendingPageText(documentsSkip));
    // Runs without runInteractive, because RefreshData handles its own errors.
    RefreshData(true);
}

void TVorlentForm::pageArchive(int skip)
{
    archiveSkip = skip;
    cxSkipArchText->setText(PageText::pendingPageText(archiveSkip));
    runInteractive([this] { RefreshArchive(); });
}

void TVorlentForm::RefreshArchive()
{
    // The busy cursor stays for the whole reload, including when it throws.
    BusyCursor busy;
    const int count = archiveModel->reload(
        [this] { return m_dm->refreshArchiveList(cxArchNum->text(), archiveSkip); });
    selectCurrentRow(cxGridDBBandedTableView2, archiveModel);
    // The files button is usable only when the page has at least one row.
    cxArchiveFilesBtn->setEnabled(count > 0);
    checkSkipArchButtons();
}

void TVorlentForm::selectCurrentRow(QTableView *view, TDocumentListModel *model)
{
    const TResultSet &list = model->list();
    if (list.isOpen() && !list.eof())
        view->selectRow(list.currentRow());
    if (model == documentsModel)
        dsRQListDataChange();
}

void TVorlentForm::dsRQListDataChange()
{
    const DocumentActionStates a =
        documentActionStates(SelectedDocument::fromCurrentRow(m_dm->qRQlist), m_dm->statusTypes);
    aCopyRegNumber->setEnabled(a.copyRegNumber);
    aCopyAppNumber->setEnabled(a.copyAppNumber);
    aPrintBarcode->setEnabled(a.printBarcode);
    aRevokeDocument->setEnabled(a.revokeDocument);
    aChangeEpiRoute->setEnabled(a.changeEpiRoute);
    aViewLastFile->setEnabled(a.viewLastFile);
    aCopyGText->setEnabled(a.copyGText);
    aAnswerForRequest->setEnabled(a.answerForRequest);
}

void TVorlentForm::showFilesOfSelected(bool isArchive)
{
    const TResultSet &list = isArchive ? m_dm->qArchiveList : m_dm->qRQlist;
    // Does nothing when the list is closed or past its last row.
    if (list.isOpen() && !list.eof())
        showFilesList(list.asInt(QStringLiteral("rq_id")), list.asString(QStringLiteral("rq_fileguid")), isArchive);
}

void TVorlentForm::pageControlChange(int index)
{
    QWidget *shown = pageControl->widget(index);
    if (shown == cxArchiveDocsTab) {
        Timer1->stop();
        // m_archiveRead is set only after RefreshArchive returns. If the first read throws, the
        // next visit tries again.
        if (!m_archiveRead) {
            SetArchButtonsVisibility();
            runInteractive([this] {
                RefreshArchive();
                m_archiveRead = true;
            });
        }
    } else if (m_lastTab == cxArchiveDocsTab && m_loggedIn) {
        Timer1->start();
    }
    m_lastTab = shown;
}

// ---- The refresh cycle -------------------------------------------------------------

bool TVorlentForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == cxDocumentsView || watched == cxGridDBBandedTableView2)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter opens the last notice on the current grid and the files list on the archive.
        // Returning true keeps the key from reaching the view.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == cxDocumentsView)
                runInteractive([this] { viewLastNotice(); });
            else
                runInteractive([this] { showFilesOfSelected(true); });
            return true;
        }
    }
    if (watched == doUpdatePane && event->type() == QEvent::MouseButtonRelease) {
        // The status-bar link asks for a refresh that is not forced.
        RefreshData(false);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
