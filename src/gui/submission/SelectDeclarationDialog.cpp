/*
 * Lets the user pick a declaration from the list the server returns. The grid is filled from
 * getDTList for the search text. Typing restarts a single-shot timer, so the list reloads only
 * after a pause. Select, or a double click, accepts the chosen row; when a search text was typed,
 * it first checks that the row's document is compatible with the main document's unpList. Each
 * entry of columns pairs a caption with a function that takes that cell's text from a
 * DeclarationRow.
 */
#include "SelectDeclarationDialog.h"

#include "gui/common/WrappingHeader.h"
#include "SubmissionService.h"
#include "document/Document.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct Column {
    const char *caption;
    QString (*text)(const DeclarationRow &);
};
// Array order fixes the grid's columns; a new column needs only a new entry here.
const Column columns[] = {{"Дата", [](const DeclarationRow &r) { return declarationDateText(r); }},
                          {"Исх.номер", [](const DeclarationRow &r) { return r.remark; }},
                          {"Идентификатор файла", [](const DeclarationRow &r) { return r.fileGuid; }},
                          {"Идентификатор ЗОТРА", [](const DeclarationRow &r) { return r.docGuid; }},
                          {"Рег. номер", [](const DeclarationRow &r) { return r.regNo; }}};

} // namespace

QString declarationDateText(const DeclarationRow &row)
{
    // Two-digit day and month, and a 24-hour clock; an invalid time gives an empty string.
    return row.dateOf.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

SelectDeclarationDialog::SelectDeclarationDialog(QWidget *owner, Document &mainDocument, SubmissionService &calls)
    : QDialog(owner), mainDocument(mainDocument), m_calls(calls)
{
    setWindowTitle(QStringLiteral("Выбор ДТ"));
    resize(760, 420);

    // The grid starts with no rows, and its column count comes from the columns array.
    m_grid = new QTableWidget(0, int(std::size(columns)), this);
    m_grid->setObjectName(QStringLiteral("grid"));
    QStringList captions;
    for (const Column &c : columns)
        captions << QString::fromUtf8(c.caption);
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    WrappingHeader::install(m_grid);
    m_grid->verticalHeader()->hide();
    // A double click goes through the same checks as Select.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { onSelectClicked(); });

    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setMaxLength(30);
    m_selectButton = new QPushButton(QStringLiteral("Выбрать"), this);
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_selectButton, &QPushButton::clicked, this, &SelectDeclarationDialog::onSelectClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setObjectName(QStringLiteral("searchTimer"));
    m_searchTimer->setSingleShot(true);
    // Each keystroke restarts the timer, so five quick keystrokes lead to a single getDTList after
    // the last one.
    m_searchTimer->setInterval(searchPauseMs);
    connect(m_searchTimer, &QTimer::timeout, this, &SelectDeclarationDialog::refreshList);
    // qOverload<> picks the start without arguments, so the interval set above is used.
    connect(m_searchEdit, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Поиск по полному рег. номеру:"), this));
    bottom->addWidget(m_searchEdit, 1);
    bottom->addWidget(m_selectButton);
    bottom->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(bottom);

    // The constructor already calls the server once, with an empty search text.
    refreshList();
}

void SelectDeclarationDialog::refreshList()
{
    // m_list is kept, so that selectedRow can map a grid row back to its DeclarationRow.
    m_list = m_calls.getDTList(m_searchEdit->text());
    // setRowCount drops rows beyond the new count; setItem replaces the items of the rows that
    // remain, and the grid takes ownership of each new item.
    m_grid->setRowCount(int(m_list.size()));
    for (int row = 0; row < int(m_list.size()); ++row)
        for (int col = 0; col < int(std::size(columns)); ++col)
            m_grid->setItem(row, col, new QTableWidgetItem(columns[col].text(m_list.at(row))));
    if (!m_list.isEmpty())
        m_grid->selectRow(0);
    // Select stays disabled while the list is empty.
    m_selectButton->setEnabled(!m_list.isEmpty());
}

const DeclarationRow *SelectDeclarationDialog::selectedRow() const
{
    // currentRow is -1 when there is no current row, which gives null.
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_list.size()) ? &m_list.at(row) : nullptr;
}

void SelectDeclarationDialog::onSelectClicked()
{
    const DeclarationRow *row = selectedRow();
    // The check runs only when a search text was typed; with no row, an empty docGuid is passed to
    // it.
    if (!m_searchEdit->text().isEmpty() && !m_calls.checkUnpList(row ? row->docGuid : QString(), mainDocument.unpList)) {
        m_calls.prompts.tell(QStringLiteral("Выбранный основной документ не совместим с подаваемым документом."),
                             UserPrompts::Icon::Error);
        return;
    }
    // With an empty list the dialog is not accepted and stays open.
    if (!m_list.isEmpty())
        accept();
}
