/*
 * Builds one document list: a read-only table with single-row selection over a DocumentListModel
 * with a banded header, and under it a bottom row with the files button, the number search and
 * three paging buttons. The paging buttons and Enter in the search go through requestPage, which
 * stores the new skip, shows a pending page text and emits pageRequested. The owner then calls
 * reload with a reader, which refills the model, keeps the selection on the same rqId and enables
 * the files button. After that, updatePaging sets the captions and enabled states from the skip
 * and the row count. The event filter refits the column widths when the viewport resizes or the
 * view's font or style changes, and turns Return or Enter in the grid into rowActivated.
 */
#include "DocumentListPanel.h"

#include "gui/main/DocumentGridDelegate.h"
#include "gui/main/DocumentGridLayout.h"
#include "gui/main/DocumentListModel.h"
#include "lists/ListSelection.h"
#include "lists/PageText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Paging buttons start disabled; updatePaging enables them once a page has been read and its row
// count is known.
QPushButton *pagingButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setFixedHeight(22);
    b->setEnabled(false);
    return b;
}

} // namespace

DocumentListPanel::DocumentListPanel(Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    // The kind picks the object names, the band set, whether "ЭДТ" rows get an empty office cell,
    // the search length (18 or 20 characters), and whether search and paging start hidden.
    const bool current = kind == Kind::CurrentDocuments;
    setObjectName(current ? QStringLiteral("documentsPanel") : QStringLiteral("archivePanel"));
    m_model = new DocumentListModel(current ? DocumentGridLayout::currentDocumentsBands() : DocumentGridLayout::archiveBands(),
                                    current, this);
    // buildGrid runs first because it creates the panel's QVBoxLayout, which buildBottomRow
    // reaches through layout(). The search edit used below exists only after buildBottomRow.
    buildGrid();
    buildBottomRow();
    m_searchEdit->setMaxLength(current ? 18 : 20);
    // The current list's search and paging are shown once the user has logged in.
    if (current)
        for (QWidget *w : std::initializer_list<QWidget *> {m_searchLabel, m_searchEdit, m_pageLabel, m_prevButton,
                                                            m_firstButton, m_nextButton})
            w->hide();
}

// Example: "documentsView" stays as it is for the current list and becomes "archiveDocumentsView"
// for the archive. The name must not be empty, as its first letter is upper-cased.
QString DocumentListPanel::childName(const char *name) const
{
    // Both panels live in one window: the archive's children carry a prefix of their own.
    QString n = QString::fromLatin1(name);
    if (m_kind == Kind::Archive) {
        n[0] = n[0].toUpper();
        n.prepend(QStringLiteral("archive"));
    }
    return n;
}

void DocumentListPanel::buildGrid()
{
    m_view = new QTableView(this);
    m_view->setObjectName(childName("documentsView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new DocumentGridDelegate(m_view));
    // Each header section is one band of the model, so sections are kept in model order and cannot
    // be dragged.
    auto *header = new BandedHeader(m_view);
    m_view->setHorizontalHeader(header);
    header->setSectionsMovable(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(true);
    // Both objects are filtered because key presses and font or style changes reach the view,
    // while resizes reach its viewport (see eventFilter).
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // This first fit uses the starting viewport width; later widths come from the viewport's
    // resize events.
    fitColumns();
    // The connection uses the selection model that setModel created, so it has to come after
    // setModel. The signal's row arguments are dropped, since selectionChanged takes none.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DocumentListPanel::selectionChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &DocumentListPanel::rowActivated);

    // m_gridRow is kept as a member so that addSideWidget can place widgets to the right of the
    // grid.
    m_gridRow = new QHBoxLayout;
    m_gridRow->addWidget(m_view, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_gridRow, 1);
}

void DocumentListPanel::buildBottomRow()
{
    auto *panel = new QWidget(this);
    panel->setFixedHeight(66);
    m_bottomRow = new QHBoxLayout(panel);
    m_filesButton = new QPushButton(QStringLiteral("Файлы"), panel);
    m_filesButton->setObjectName(childName("filesButton"));
    m_filesButton->setEnabled(false);
    m_searchLabel = new QLabel(QStringLiteral("Поиск по номеру:"), panel);
    m_searchEdit = new QLineEdit(panel);
    m_searchEdit->setObjectName(childName("searchEdit"));
    m_pageLabel = new QLabel(panel);
    m_pageLabel->setObjectName(childName("pageLabel"));
    m_prevButton = pagingButton(panel);
    m_prevButton->setObjectName(childName("prevPageButton"));
    m_firstButton = pagingButton(panel);
    m_firstButton->setObjectName(childName("firstPageButton"));
    m_nextButton = pagingButton(panel);
    m_nextButton->setObjectName(childName("nextPageButton"));
    m_bottomRow->addWidget(m_filesButton);
    m_bottomRow->addStretch();
    // The widgets appear in this order after the stretch, so they sit at the right while the files
    // button stays at the left.
    for (QWidget *w : std::initializer_list<QWidget *> {m_searchLabel, m_searchEdit, m_pageLabel, m_prevButton, m_firstButton,
                                                        m_nextButton})
        m_bottomRow->addWidget(w);
    layout()->addWidget(panel);

    connect(m_filesButton, &QPushButton::clicked, this, &DocumentListPanel::filesRequested);
    // Next adds one page size to the skip. Prev subtracts one page size but stops at 0: with a
    // skip of 30 and a page size of 50 it asks for 0, not −20.
    connect(m_nextButton, &QPushButton::clicked, this, [this] { requestPage(m_skip + PageText::pageSize); });
    connect(m_prevButton, &QPushButton::clicked, this, [this] { requestPage(qMax(0, m_skip - PageText::pageSize)); });
    connect(m_firstButton, &QPushButton::clicked, this, [this] { requestPage(0); });
    // A new search always starts from the first page, since the old skip counted rows of the old
    // result.
    connect(m_searchEdit, &QLineEdit::returnPressed, this, [this] { requestPage(0); });
    // Paging and search from the keyboard; a hidden tab's or disabled button's key does nothing.
    // Own shortcuts: a button's setText() replaces its shortcut with the caption's mnemonic.
    for (const auto &[button, key] : {std::pair {m_prevButton, Qt::Key_PageUp}, std::pair {m_nextButton, Qt::Key_PageDown},
                                      std::pair {m_firstButton, Qt::Key_Home}})
        connect(new QShortcut(QKeySequence(Qt::ALT | key), button), &QShortcut::activated, button, &QPushButton::click);
    connect(new QShortcut(QKeySequence::Find, m_searchEdit), &QShortcut::activated, m_searchEdit, [this] {
        // Focus plus selecting all lets the user type a new number straight over the old one.
        m_searchEdit->setFocus(Qt::ShortcutFocusReason);
        m_searchEdit->selectAll();
    });
}

void DocumentListPanel::addButtonInFront(QPushButton *button)
{
    // Index 0 puts each new button before every earlier one, so the last button added is the
    // leftmost.
    m_bottomRow->insertWidget(0, button);
}

void DocumentListPanel::addSideWidget(QWidget *widget)
{
    m_gridRow->addWidget(widget);
}

void DocumentListPanel::setContextMenu(QMenu *menu)
{
    // CustomContextMenu makes the view emit a position in viewport coordinates, so the position is
    // mapped through the viewport to global coordinates. The menu is the connection's context, so
    // the connection goes away when the menu is destroyed.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(m_view->viewport()->mapToGlobal(pos)); });
}

QString DocumentListPanel::searchText() const
{
    return m_searchEdit->text();
}

const DocumentRow *DocumentListPanel::selectedRow() const
{
    // The view's current index counts as the selection. A current index past the model's rows also
    // gives null, through row().
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    return current.isValid() ? m_model->row(current.row()) : nullptr;
}

void DocumentListPanel::requestPage(int skip)
{
    // The label shows the pending text until updatePaging replaces it once the read is done.
    m_skip = skip;
    m_pageLabel->setText(PageText::pendingPageText(m_skip));
    emit pageRequested();
}

void DocumentListPanel::reload(const PageReader &read)
{
    // Only the rqId is kept, because the pointer points into the model's rows, which setRows
    // replaces.
    const DocumentRow *selected = selectedRow();
    const int selectedRqId = selected ? selected->rqId : 0;
    QList<DocumentRow> rows;
    // On a failed read the model is emptied so no stale rows remain, the files button is disabled,
    // and listeners are told the selection changed. The exception is then rethrown to the caller.
    try {
        rows = read(m_searchEdit->text(), m_skip);
    } catch (...) {
        m_model->setRows({});
        m_filesButton->setEnabled(false);
        emit selectionChanged();
        throw;
    }
    // The row is looked up before the move, since rows is empty after std::move. A negative result
    // leaves no row selected.
    const int row = ListSelection::rowAfterRefresh(rows, selectedRqId);
    m_model->setRows(std::move(rows));
    if (row >= 0)
        m_view->selectRow(row);
    // The files button needs at least one row. selectionChanged is emitted whether or not a row
    // was selected.
    m_filesButton->setEnabled(m_model->rowCount() > 0);
    emit selectionChanged();
}

void DocumentListPanel::updatePaging()
{
    // The page text, the captions and the enabled states all come from just two numbers: the skip
    // and the row count of the page shown.
    const PageText::PagingState s = PageText::pagingState(m_skip, m_model->rowCount());
    m_pageLabel->setText(s.pageText);
    m_prevButton->setText(s.prevText);
    m_nextButton->setText(s.nextText);
    m_prevButton->setEnabled(s.prevEnabled);
    m_firstButton->setEnabled(s.resetEnabled);
    m_nextButton->setEnabled(s.nextEnabled);
}

void DocumentListPanel::showPaging()
{
    // Only the first-page caption is fixed here; the prev and next captions depend on the page, so
    // updatePaging sets them.
    m_firstButton->setText(PageText::resetText());
    m_prevButton->setToolTip(PageText::prevHint());
    m_firstButton->setToolTip(PageText::resetHint());
    m_nextButton->setToolTip(PageText::nextHint());
    for (QWidget *w : std::initializer_list<QWidget *> {m_pageLabel, m_prevButton, m_firstButton, m_nextButton, m_searchLabel,
                                                        m_searchEdit})
        w->show();
}

void DocumentListPanel::selectDocument(int rqId)
{
    const QList<DocumentRow> &rows = m_model->rows();
    // This is a linear scan of the page shown. An rqId that is not on the page leaves the
    // selection unchanged.
    for (int row = 0; row < rows.size(); ++row)
        if (rows.at(row).rqId == rqId) {
            m_view->selectRow(row);
            return;
        }
}

void DocumentListPanel::setStatusNames(const DocumentStatuses &statuses)
{
    m_model->setStatusNames(statuses);
    // The columns are refitted because the status names change the minimum width of the status
    // column.
    fitColumns();
}

void DocumentListPanel::fitColumns()
{
    QHeaderView *header = m_view->horizontalHeader();
    // The model measures the column minimums with the cell and header fonts. sectionWidths then
    // spreads the viewport width over the bands, and each header section gets its band's width.
    m_model->fitContents(m_view->font(), header->font());
    const QList<int> widths = DocumentGridLayout::sectionWidths(m_model->bands(), m_view->viewport()->width());
    for (int band = 0; band < widths.size(); ++band)
        header->resizeSection(band, widths[band]);
    // Both the header and the cells are repainted so that the new widths show at once.
    header->viewport()->update();
    m_view->viewport()->update();
}

void DocumentListPanel::focusGrid()
{
    m_view->setFocus();
}

bool DocumentListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A viewport resize changes the width the bands can share, so the columns are refitted.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (watched == m_view && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitColumns();
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are consumed (true is returned), so the view does not also act on them.
        // All other events go on to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit rowActivated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
