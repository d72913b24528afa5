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

    stores = new QTabWidget(this);
    stores->setObjectName(QStringLiteral("stores"));
    const auto makeList = [this](const QString &storeName, const char *objectName) {
        auto *list = new QTreeWidget(stores);
        list->setObjectName(QString::fromLatin1(objectName));
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHeaderLabels(CertificateView::columnCaptions());
        WrappingHeader::install(list)->setSectionResizeMode(0, QHeaderView::Stretch);
        stores->addTab(list, CertificateView::storeTitle(storeName));
        connect(list, &QTreeWidget::itemSelectionChanged, this, &CertificateManagerWindow::updateButtons);
        connect(list, &QTreeWidget::itemDoubleClicked, this, &CertificateManagerWindow::showDetails);
        return list;
    };
    personalList = makeList(CertificateStore::personal, "personalList");
    rootList = makeList(CertificateStore::root, "rootList");
    connect(stores, &QTabWidget::currentChanged, this, &CertificateManagerWindow::updateButtons);

    detailsButton = new QPushButton(QStringLiteral("Просмотр"), this);
    deleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    detailsButton->setObjectName(QStringLiteral("detailsButton"));
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(detailsButton, &QPushButton::clicked, this, &CertificateManagerWindow::showDetails);
    connect(deleteButton, &QPushButton::clicked, this, &CertificateManagerWindow::deleteSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(detailsButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stores);
    layout->addLayout(buttons);

    reload();
}

void CertificateManagerWindow::reload()
{
    const auto fill = [this](QTreeWidget *list, QList<CertificateStore::Entry> &certificates, const QString &storeName) {
        certificates = CertificateStore(m_location, storeName).certificates();
        list->clear();
        for (const CertificateStore::Entry &c : certificates)
            list->addTopLevelItem(new QTreeWidgetItem(CertificateView::cells(c.certificate)));
    };
    fill(personalList, m_personal, CertificateStore::personal);
    fill(rootList, m_root, CertificateStore::root);
    updateButtons();
}

QTreeWidget *CertificateManagerWindow::currentList() const
{
    return stores->currentWidget() == rootList ? rootList : personalList;
}

QString CertificateManagerWindow::currentStoreName() const
{
    return currentList() == rootList ? CertificateStore::root : CertificateStore::personal;
}

const CertificateStore::Entry *CertificateManagerWindow::selectedCertificate() const
{
    QTreeWidget *list = currentList();
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = list->indexOfTopLevelItem(selected.first());
    const QList<CertificateStore::Entry> &certificates = list == rootList ? m_root : m_personal;
    return row >= 0 && row < certificates.size() ? &certificates[row] : nullptr;
}

void CertificateManagerWindow::updateButtons()
{
    const bool selected = selectedCertificate() != nullptr;
    detailsButton->setEnabled(selected);
    deleteButton->setEnabled(selected);
}

void CertificateManagerWindow::showDetails()
{
    if (const CertificateStore::Entry *c = selectedCertificate())
        m_prompts.message(windowTitle(), CertificateView::details(c->certificate), UserPrompts::Icon::Information);
}

void CertificateManagerWindow::deleteSelected()
{
    const CertificateStore::Entry *c = selectedCertificate();
    if (!c || !m_prompts.question(windowTitle(), CertificateView::deleteQuestion(c->certificate)))
        return;
    CertificateStore store(m_location, currentStoreName());
    if (!store.remove(*c))
        m_prompts.message(windowTitle(), CertificateView::deleteFailed(store.errorString()), UserPrompts::Icon::Error);
    reload();
}
