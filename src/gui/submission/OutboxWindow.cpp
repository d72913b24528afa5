/*
 * Lists the outbox entries that are waiting and lets the user send one again. reload reads the
 * ledger's waiting entries for the folder, and its retry time, into the model. Selection changes
 * and model resets drive the button states. Send again forgets the selected path in the ledger,
 * hands it to sendFile and reloads. The ledger is held by reference and must outlive the window.
 */
#include "OutboxWindow.h"

#include "OutboxListModel.h"
#include "submission/OutboxLedger.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

OutboxWindow::OutboxWindow(QWidget *owner, OutboxLedger &ledger, QString folder, SendFile sendFile)
    : QDialog(owner), m_ledger(ledger), m_folder(std::move(folder)), m_sendFile(std::move(sendFile)),
      m_openFolder([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setWindowTitle(QStringLiteral("Исходящие"));
    m_model = new OutboxListModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("outboxView"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // Only the Outcome column stretches; the last column keeps its own width.
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->horizontalHeader()->setSectionResizeMode(OutboxListModel::OutcomeColumn, QHeaderView::Stretch);

    m_sendAgainButton = new QPushButton(QStringLiteral("Отправить снова"), this);
    m_sendAgainButton->setObjectName(QStringLiteral("sendAgainButton"));
    m_openFolderButton = new QPushButton(QStringLiteral("Открыть папку"), this);
    m_openFolderButton->setObjectName(QStringLiteral("openFolderButton"));
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_sendAgainButton, &QPushButton::clicked, this, &OutboxWindow::onSendAgainClicked);
    connect(m_openFolderButton, &QPushButton::clicked, this,
            [this] { m_openFolder(QUrl::fromLocalFile(m_folder)); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The selection model exists only after setModel, so this connection has to follow it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &OutboxWindow::updateButtons);
    // A reset drops the selection without a selectionChanged, so an emptied list would otherwise
    // leave Send again enabled.
    connect(m_model, &QAbstractItemModel::modelReset, this, &OutboxWindow::updateButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sendAgainButton);
    buttons->addWidget(m_openFolderButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    resize(820, 360);
    // Runs after the connections are made, so the first reset already sets the buttons.
    reload();
}

void OutboxWindow::reload()
{
    m_model->setEntries(m_ledger.waiting(m_folder), m_ledger.retry().nextAttempt());
    // Column widths follow the new contents on every reload.
    m_view->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        m_view->selectRow(0);
}

void OutboxWindow::updateButtons()
{
    m_sendAgainButton->setEnabled(m_view->selectionModel()->hasSelection());
    // An empty folder gives nothing to open.
    m_openFolderButton->setEnabled(!m_folder.isEmpty());
}

void OutboxWindow::onSendAgainClicked()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The path is copied, because reload replaces the entries the model refers to.
    const QString path = m_model->entry(rows.first().row()).path;
    // The path's outcome is forgotten before sendFile runs.
    m_ledger.forget(path);
    m_sendFile(path);
    // Reloads so the list shows what the ledger holds after the send.
    reload();
}
