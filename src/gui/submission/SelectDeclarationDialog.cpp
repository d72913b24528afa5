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
const Column columns[] = {{"Дата", [](const DeclarationRow &r) { return declarationDateText(r); }},
                          {"Исх.номер", [](const DeclarationRow &r) { return r.remark; }},
                          {"Идентификатор файла", [](const DeclarationRow &r) { return r.fileGuid; }},
                          {"Идентификатор ЗОТРА", [](const DeclarationRow &r) { return r.docGuid; }},
                          {"Рег. номер", [](const DeclarationRow &r) { return r.regNo; }}};

} // namespace

QString declarationDateText(const DeclarationRow &row)
{
    return row.dateOf.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

SelectDeclarationDialog::SelectDeclarationDialog(QWidget *owner, Document &mainDocument, SubmissionService &calls)
    : QDialog(owner), mainDocument(mainDocument), m_calls(calls)
{
    setWindowTitle(QStringLiteral("Выбор ДТ"));
    resize(760, 420);

    grid = new QTableWidget(0, int(std::size(columns)), this);
    grid->setObjectName(QStringLiteral("grid"));
    QStringList captions;
    for (const Column &c : columns)
        captions << QString::fromUtf8(c.caption);
    grid->setHorizontalHeaderLabels(captions);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    WrappingHeader::install(grid);
    grid->verticalHeader()->hide();
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { onSelectClicked(); });

    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setMaxLength(30);
    selectButton = new QPushButton(QStringLiteral("Выбрать"), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    selectButton->setObjectName(QStringLiteral("selectButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(selectButton, &QPushButton::clicked, this, &SelectDeclarationDialog::onSelectClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    searchTimer = new QTimer(this);
    searchTimer->setObjectName(QStringLiteral("searchTimer"));
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(searchPauseMs);
    connect(searchTimer, &QTimer::timeout, this, &SelectDeclarationDialog::refreshList);
    connect(searchEdit, &QLineEdit::textChanged, searchTimer, qOverload<>(&QTimer::start));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Поиск по полному рег. номеру:"), this));
    bottom->addWidget(searchEdit, 1);
    bottom->addWidget(selectButton);
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(bottom);

    refreshList();
}

void SelectDeclarationDialog::refreshList()
{
    m_list = m_calls.getDTList(searchEdit->text());
    grid->setRowCount(int(m_list.size()));
    for (int row = 0; row < int(m_list.size()); ++row)
        for (int col = 0; col < int(std::size(columns)); ++col)
            grid->setItem(row, col, new QTableWidgetItem(columns[col].text(m_list.at(row))));
    if (!m_list.isEmpty())
        grid->selectRow(0);
    selectButton->setEnabled(!m_list.isEmpty());
}

const DeclarationRow *SelectDeclarationDialog::selectedRow() const
{
    const int row = grid->currentRow();
    return row >= 0 && row < int(m_list.size()) ? &m_list.at(row) : nullptr;
}

void SelectDeclarationDialog::onSelectClicked()
{
    const DeclarationRow *row = selectedRow();
    if (!searchEdit->text().isEmpty() && !m_calls.checkUnpList(row ? row->docGuid : QString(), mainDocument.unpList)) {
        m_calls.prompts.tell(QStringLiteral("Выбранный основной документ не совместим с подаваемым документом."),
                             UserPrompts::Icon::Error);
        return;
    }
    if (!m_list.isEmpty())
        accept();
}
