/*
 * Shows the errors of a failed check as rows of a read-only three-column grid under a bold header,
 * with one Close button. The caller builds the dialog with its header, adds each error with
 * addError, then runs exec. wasErrors reports whether any row was added.
 */
#include "GuaranteeErrorListDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The type indexes four standard message-box icons in this order. A type outside 0 to 3 falls back
// to the first icon; for example, type 7 shows the same icon as type 0.
QIcon typeIcon(int type)
{
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                               QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    return QApplication::style()->standardIcon(pictures[type >= 0 && type < 4 ? type : 0]);
}

} // namespace

GuaranteeErrorListDialog::GuaranteeErrorListDialog(QWidget *owner, const QString &header) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Протокол ошибок ФЛК"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_headerLabel = new QLabel(header, this);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_headerLabel->font();
    bold.setBold(true);
    m_headerLabel->setFont(bold);
    // The grid starts with no rows; rows come only from addError.
    m_errorGrid = new QTableWidget(0, 3, this);
    m_errorGrid->setObjectName(QStringLiteral("errorGrid"));
    m_errorGrid->setHorizontalHeaderLabels({QStringLiteral("Тип"), QStringLiteral("Графа"), QStringLiteral("Описание")});
    m_errorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errorGrid->setSortingEnabled(false);
    m_errorGrid->setWordWrap(true);
    m_errorGrid->verticalHeader()->hide();
    // The first two columns start at fixed widths, and the description column stretches into the
    // rest of the width.
    m_errorGrid->horizontalHeader()->setStretchLastSection(true);
    m_errorGrid->setColumnWidth(0, 40);
    m_errorGrid->setColumnWidth(1, 140);
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_errorGrid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    resize(560, 300);
}

void GuaranteeErrorListDialog::addError(const GuaranteeCheckError &error)
{
    const int row = m_errorGrid->rowCount();
    m_errorGrid->insertRow(row);
    // The type column shows only the icon. The raw type number is kept under Qt::UserRole, so it
    // can still be read from the item.
    auto *type = new QTableWidgetItem(typeIcon(error.type), QString());
    type->setData(Qt::UserRole, error.type);
    m_errorGrid->setItem(row, 0, type);
    // The field is cut to its first 255 characters and the description to its first 1000. Each
    // tooltip repeats the cut text, not the full text.
    auto *field = new QTableWidgetItem(error.field.left(255));
    field->setToolTip(field->text());
    m_errorGrid->setItem(row, 1, field);
    auto *description = new QTableWidgetItem(error.description.left(1000));
    description->setToolTip(description->text());
    m_errorGrid->setItem(row, 2, description);
}

bool GuaranteeErrorListDialog::wasErrors() const
{
    return m_errorGrid->rowCount() > 0;
}
