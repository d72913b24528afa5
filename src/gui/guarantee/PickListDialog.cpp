/*
 * Base for both pickers. The constructor creates the widgets and a single-shot timer. Each text
 * change restarts the timer, so search runs once after pauseMs of quiet typing. A subclass must
 * call buildPickList with its model, lay the widgets out itself, and then call search. search asks
 * the subclass's runSearch for the rows and caption, then updateOk asks takeSelection whether a
 * row can be taken. Enter in the grid, a double click or OK all go to takeAndClose.
 */
#include "PickListDialog.h"

#include "gui/common/WrappingHeader.h"
#include "GuaranteeRowsModel.h"
#include "guarantee/GuaranteeSearch.h"
#include "guarantee/LocalDatabaseError.h"
#include "platform/UserPrompts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

// The widgets are created without a layout; each subclass places them.
PickListDialog::PickListDialog(QWidget *owner, UserPrompts &prompts, int pauseMs, const QString &okText)
    : QDialog(owner), m_prompts(prompts)
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setMaxLength(GuaranteeSearch::maxSearchLength);
    m_okButton = new QPushButton(okText, this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_searchTimer = new QTimer(this);
    m_searchTimer->setObjectName(QStringLiteral("searchTimer"));
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(pauseMs);
    connect(m_searchTimer, &QTimer::timeout, this, &PickListDialog::search);
    // qOverload<> selects the argument-free start, which restarts the interval on every change.
    // For example, with a 700 ms pause, three letters typed 200 ms apart give one search, 700 ms
    // after the last letter.
    connect(m_searchEdit, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    connect(m_okButton, &QPushButton::clicked, this, &PickListDialog::takeAndClose);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_searchEdit->installEventFilter(this);
    m_grid->installEventFilter(this);
}

// setModel must come before the selectionModel connection, because the view gets that selection
// model from setModel. The modelReset handler makes row 0 current after every non-empty refill,
// which in turn fires currentRowChanged and so onCurrentRowChanged.
void PickListDialog::buildPickList(GuaranteeRowsModel *model)
{
    m_rows = model;
    m_grid->setModel(model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    WrappingHeader::install(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, &PickListDialog::takeAndClose);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { onCurrentRowChanged(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        if (model->rowCount() > 0)
            m_grid->setCurrentIndex(model->index(0, 0));
    });
    m_searchEdit->setFocus();
}

// Stopping the timer keeps a pending pause from searching a second time. After a
// LocalDatabaseError the caption stays empty. updateOk runs in both cases.
void PickListDialog::search()
{
    m_searchTimer->stop();
    QString caption;
    try {
        caption = runSearch(m_searchEdit->text());
    } catch (const LocalDatabaseError &e) {
        // The rows of the previous search match nothing typed now.
        m_rows->clear();
        m_prompts.tell(e.message(), UserPrompts::Icon::Error);
    }
    m_captionLabel->setText(caption);
    updateOk();
}

// Returns -1 when no row is current.
int PickListDialog::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// takeSelection is called for its answer, but it also copies the current row's keys into the
// subclass.
void PickListDialog::updateOk()
{
    m_okButton->setEnabled(takeSelection());
}

void PickListDialog::takeAndClose()
{
    if (takeSelection())
        accept();
}

// Enter from the search box only moves the focus to the grid. From any other watched object it
// takes the row. Returning true consumes the key, so QDialog does not also press its default
// button.
bool PickListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_searchEdit)
                m_grid->setFocus();
            else
                takeAndClose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
