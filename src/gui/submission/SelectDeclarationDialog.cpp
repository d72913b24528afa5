#include "SelectDeclarationDialog.h"

#include "SubmissionService.h"
#include "document/Document.h"
#include "platform/UserPrompts.h"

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
    const char *field;
    const char *caption;
    QVariant (*value)(const DeclarationRow &);
};
const Column columns[] = {{"rq_dateof", "Дата", [](const DeclarationRow &r) { return QVariant(r.dateOf); }},
                          {"rq_remark", "Исх.номер", [](const DeclarationRow &r) { return QVariant(r.remark); }},
                          {"rq_fileguid", "Идентификатор файла", [](const DeclarationRow &r) { return QVariant(r.fileGuid); }},
                          {"rq_docguid", "Идентификатор ЗОТРА", [](const DeclarationRow &r) { return QVariant(r.docGuid); }},
                          {"rq_regno", "Рег. номер", [](const DeclarationRow &r) { return QVariant(r.regNo); }}};

} // namespace

QString displayValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return value.toString();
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
            grid->setItem(row, col, new QTableWidgetItem(displayValue(columns[col].value(m_list.at(row)))));
    if (!m_list.isEmpty())
        grid->selectRow(0);
    selectButton->setEnabled(!m_list.isEmpty());
}

QString SelectDeclarationDialog::currentValue(const QString &column) const
{
    const int row = grid->currentRow();
    if (row < 0 || row >= int(m_list.size()))
        return QString();
    for (const Column &c : columns)
        if (column == QLatin1String(c.field))
            return displayValue(c.value(m_list.at(row)));
    return QString();
}

void SelectDeclarationDialog::onSelectClicked()
{
    if (!searchEdit->text().isEmpty()
        && !m_calls.checkUnpList(currentValue(QStringLiteral("rq_docguid")), mainDocument.unpList)) {
        UserPrompts::instance().message(
            QStringLiteral("Vorlent"),
            QStringLiteral("Выбранный основной документ не совместим с подаваемым документом."),
            UserPrompts::Icon::Error);
        return;
    }
    if (!m_list.isEmpty())
        accept();
}
