/*
 * Shows the personal and root certificate stores of one location as two tabs of lists, and lets
 * the user view or delete the selected certificate. reload reads both stores into m_personal and
 * m_root and fills each list in the same order, so a row's index is also the index of its Entry;
 * selectedCertificate depends on this. Every change of tab or selection recomputes the buttons
 * through updateButtons. Deleting asks a question through the prompts, removes the entry through a
 * new CertificateStore, then reloads both stores whether or not the removal worked.
 */
#include "CertificateManagerWindow.h"

#include "gui/common/WrappingHeader.h"
#include "certificates/Certificate.h"
#include "certificates/CertificateStore.h"
#include "certificates/CertificateView.h"
#include "platform/UserPrompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

CertificateManagerWindow::CertificateManagerWindow(const QString &storeLocation, UserPrompts &prompts,
                                                   QWidget *parent)
    : QDialog(parent), m_location(storeLocation), m_prompts(prompts)
{
    setWindowTitle(CertificateView::windowTitle);
    resize(820, 420);

    m_stores = new QTabWidget(this);
    m_stores->setObjectName(QStringLiteral("stores"));
    // Both lists are built and wired the same way: a wrapping header with a stretching first
    // column, button updates on selection, and details on double-click.
    const auto makeList = [this](const QString &storeName, const char *objectName) {
        auto *list = new QTreeWidget(m_stores);
        list->setObjectName(QString::fromLatin1(objectName));
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHeaderLabels(CertificateView::columnCaptions());
        // install replaces the list's header, so the resize mode is set on the header it returns.
        WrappingHeader::install(list)->setSectionResizeMode(0, QHeaderView::Stretch);
        m_stores->addTab(list, CertificateView::storeTitle(storeName));
        connect(list, &QTreeWidget::itemSelectionChanged, this, &CertificateManagerWindow::updateButtons);
        connect(list, &QTreeWidget::itemDoubleClicked, this, &CertificateManagerWindow::showDetails);
        return list;
    };
    m_personalList = makeList(CertificateStore::personal, "personalList");
    m_rootList = makeList(CertificateStore::root, "rootList");
    // A tab change changes which selection counts, so the buttons are recomputed.
    connect(m_stores, &QTabWidget::currentChanged, this, &CertificateManagerWindow::updateButtons);

    m_detailsButton = new QPushButton(QStringLiteral("Просмотр"), this);
    m_deleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_detailsButton->setObjectName(QStringLiteral("detailsButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_detailsButton, &QPushButton::clicked, this, &CertificateManagerWindow::showDetails);
    connect(m_deleteButton, &QPushButton::clicked, this, &CertificateManagerWindow::deleteSelected);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_detailsButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stores);
    layout->addLayout(buttons);

    // Fills both lists; the buttons stay disabled until a row is selected.
    reload();
}

void CertificateManagerWindow::reload()
{
    // certificates is assigned before the list is cleared and refilled, which keeps entry i behind
    // row i.
    const auto fill = [this](QTreeWidget *list, QList<CertificateStore::Entry> &certificates, const QString &storeName) {
        certificates = CertificateStore(m_location, storeName).certificates();
        list->clear();
        for (const CertificateStore::Entry &c : certificates)
            list->addTopLevelItem(new QTreeWidgetItem(CertificateView::cells(c.certificate)));
    };
    fill(m_personalList, m_personal, CertificateStore::personal);
    fill(m_rootList, m_root, CertificateStore::root);
    updateButtons();
}

QTreeWidget *CertificateManagerWindow::currentList() const
{
    // Any tab other than the root list counts as the personal one.
    return m_stores->currentWidget() == m_rootList ? m_rootList : m_personalList;
}

QString CertificateManagerWindow::currentStoreName() const
{
    return currentList() == m_rootList ? CertificateStore::root : CertificateStore::personal;
}

const CertificateStore::Entry *CertificateManagerWindow::selectedCertificate() const
{
    QTreeWidget *list = currentList();
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    // indexOfTopLevelItem maps the item back to its row. The bounds check yields null when the row
    // has no matching entry.
    const int row = list->indexOfTopLevelItem(selected.first());
    const QList<CertificateStore::Entry> &certificates = list == m_rootList ? m_root : m_personal;
    return row >= 0 && row < certificates.size() ? &certificates[row] : nullptr;
}

void CertificateManagerWindow::updateButtons()
{
    const bool selected = selectedCertificate() != nullptr;
    m_detailsButton->setEnabled(selected);
    m_deleteButton->setEnabled(selected);
}

void CertificateManagerWindow::showDetails()
{
    if (const CertificateStore::Entry *c = selectedCertificate())
        m_prompts.message(windowTitle(), CertificateView::details(c->certificate), UserPrompts::Icon::Information);
}

void CertificateManagerWindow::deleteSelected()
{
    const CertificateStore::Entry *c = selectedCertificate();
    // With no selection, or with the question declined, the stores are left untouched.
    if (!c || !m_prompts.question(windowTitle(), CertificateView::deleteQuestion(c->certificate)))
        return;
    // The store opened is the one of the tab shown now, the same list selectedCertificate read
    // from.
    CertificateStore store(m_location, currentStoreName());
    if (!store.remove(*c))
        m_prompts.message(windowTitle(), CertificateView::deleteFailed(store.errorString()), UserPrompts::Icon::Error);
    // Both stores are reread even after a failed removal. c points into m_personal or m_root,
    // which reload replaces, so it must not be used after this line.
    reload();
}
