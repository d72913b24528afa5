/*
 * Runs vehicle searches and acts on the rows they find. Typing enables Search only while
 * VehicleSearch::canSearch accepts the text. A search asks VehicleSearch for rows and loads them
 * into the model. A double click emits the row's permission file id. Print builds a
 * PermissionPrint whose fetch and preview steps come from this tab. The tab owns the search
 * service and the search, and keeps the session and prompts by reference, so both must outlive it.
 */
#include "VehicleSearchTab.h"

#include "gui/common/WrappingHeader.h"
#include "VehicleListModel.h"
#include "gui/printing/PermissionSheetPrinter.h"
#include "platform/BusyCursor.h"
#include "printing/PermissionSheet.h"
#include "search/SearchService.h"
#include "search/VehicleSearch.h"
#include "server/FileCalls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

VehicleSearchTab::VehicleSearchTab(Session &session, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_session(session), m_prompts(prompts), m_calls(std::make_unique<SearchService>(session)), m_search(std::make_unique<VehicleSearch>(*m_calls, prompts))
{
    auto *panel = new QWidget(this);
    panel->setFixedHeight(55);
    auto *label = new QLabel(QStringLiteral("Номер машины:"), panel);
    label->setFont(QFont(QStringLiteral("Tahoma"), 10));
    m_searchTextCar = new QLineEdit(panel);
    m_searchTextCar->setObjectName(QStringLiteral("searchTextCar"));
    m_findCarButton = new QPushButton(QStringLiteral("Поиск"), panel);
    m_findCarButton->setObjectName(QStringLiteral("findCarButton"));
    // Disabled until the typed text is accepted by the search rule.
    m_findCarButton->setEnabled(false);
    m_printButton = new QPushButton(QStringLiteral("Печать"), panel);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    auto *row = new QHBoxLayout(panel);
    row->addWidget(label);
    row->addWidget(m_searchTextCar);
    row->addWidget(m_findCarButton);
    row->addStretch();
    row->addWidget(m_printButton);

    m_model = new VehicleListModel(this);
    m_vehicleGrid = new QTableView(this);
    m_vehicleGrid->setObjectName(QStringLiteral("vehicleGrid"));
    m_vehicleGrid->setModel(m_model);
    m_vehicleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vehicleGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vehicleGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vehicleGrid->setWordWrap(true);
    m_vehicleGrid->verticalHeader()->hide();
    WrappingHeader::install(m_vehicleGrid);
    const QList<int> widths = VehicleListModel::columnWidths();
    // Widths are set after setModel, because the view's columns only exist once it has a model.
    for (int c = 0; c < widths.size(); ++c)
        m_vehicleGrid->setColumnWidth(c, widths[c]);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The grid takes all the height the panel leaves.
    layout->addWidget(m_vehicleGrid, 1);

    connect(m_searchTextCar, &QLineEdit::textChanged, this, &VehicleSearchTab::onSearchTextChanged);
    connect(m_findCarButton, &QPushButton::clicked, this, &VehicleSearchTab::onFindClicked);
    connect(m_printButton, &QPushButton::clicked, this, &VehicleSearchTab::onPrintClicked);
    connect(m_vehicleGrid, &QTableView::doubleClicked, this, &VehicleSearchTab::onRowActivated);
}

// The destructor is defined here, where SearchService and VehicleSearch are complete types, as
// their unique_ptr members require.
VehicleSearchTab::~VehicleSearchTab() = default;

void VehicleSearchTab::onSearchTextChanged(const QString &text)
{
    m_findCarButton->setEnabled(VehicleSearch::canSearch(text));
}

void VehicleSearchTab::onFindClicked()
{
    // The search may show its own boxes through prompts; its rows are read only after it returns.
    m_search->search(m_searchTextCar->text()); // as typed, blanks included
    m_model->setRows(m_search->rows());
    // Selects the first row, so Print has a row without the user clicking one.
    if (m_model->rowCount() > 0)
        m_vehicleGrid->selectRow(0);
}

void VehicleSearchTab::onRowActivated(const QModelIndex &index)
{
    // A stale index gives null and emits nothing.
    if (const VehicleRow *row = m_model->row(index.row()))
        emit permissionNoticeRequested(row->permissionFileId);
}

void VehicleSearchTab::onPrintClicked()
{
    const QModelIndexList selected = m_vehicleGrid->selectionModel()->selectedRows();
    // Anything other than exactly one selected row passes nullopt to print.
    const VehicleRow *row = selected.size() == 1 ? m_model->row(selected.first().row()) : nullptr;
    PermissionPrint print;
    print.fetchNotice = [this](int fileId) {
        // The busy cursor lasts only while the file is fetched.
        BusyCursor busy;
        return FileCalls(m_session).getFileCSTM(fileId);
    };
    print.preview = [this](const PermissionSheet &sheet) { PermissionSheetPrinter::preview(this, m_prompts, sheet); };
    print.print(row ? std::optional<int>(row->permissionFileId) : std::nullopt, m_prompts);
}
