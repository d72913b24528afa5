/*
 * Lists the contracts that match the search text and shows, in a second grid under a splitter, the
 * vehicles of the current row's contract and carrier. Each change of the current row updates OK
 * and reloads that preview. The constructor builds both grids, calls buildPickList for the
 * contract grid, lays them out, and runs the first search at once.
 */
#include "SelectContractDialog.h"

#include "gui/common/WrappingHeader.h"
#include "GuaranteeRowsModel.h"
#include "guarantee/LocalDatabaseError.h"
#include "platform/UserPrompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

SelectContractDialog::SelectContractDialog(QWidget *owner, UserPrompts &prompts, const QSqlDatabase &db,
                                           int contractType, const QString &typeList)
    : PickListDialog(owner, prompts, searchPauseMs, QStringLiteral("ОК")), m_db(db), m_contractType(contractType),
      m_typeList(typeList)
{
    setWindowTitle(QStringLiteral("Договоры"));
    m_contracts = new GuaranteeRowsModel(GuaranteeRowsModel::Kind::Contracts, this);
    m_previewModel = new GuaranteeRowsModel(GuaranteeRowsModel::Kind::VehiclePreview, this);
    m_vehicleGrid = new QTableView(this);
    m_vehicleGrid->setObjectName(QStringLiteral("vehicleGrid"));
    m_vehicleGrid->setModel(m_previewModel);
    m_vehicleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vehicleGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vehicleGrid->verticalHeader()->hide();
    m_vehicleGrid->horizontalHeader()->setStretchLastSection(true);
    WrappingHeader::install(m_vehicleGrid);
    // The preview grid also has the dialog as its event filter, so Enter there reaches
    // PickListDialog::eventFilter and takes the current contract.
    m_vehicleGrid->installEventFilter(this);
    // buildPickList configures m_grid, so it must run before the splitter takes that grid into the
    // layout.
    buildPickList(m_contracts);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_vehicleGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_captionLabel);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_searchEdit, 1);
    bottom->addWidget(m_okButton);
    bottom->addWidget(m_cancelButton);
    layout->addLayout(bottom);
    resize(900, 560);
    // Runs the first search with the empty search text.
    search();
}

// The keys are cleared first, so takeSelection reports a row only if one is current after this
// search. Filling the contracts resets the model, and the reset makes row 0 current when there is
// one. updateVehicles is called again here so the preview matches the new list even when no row
// becomes current.
QString SelectContractDialog::runSearch(const QString &text)
{
    m_selectedId.clear();
    m_selectedCarrierId.clear();
    m_previewModel->clear(); // a failed search leaves no vehicles of an earlier contract
    m_contracts->setContracts(
        GuaranteeSearch::findContracts(m_db, text, m_contractType, m_typeList, QDateTime::currentDateTime()));
    updateVehicles();
    return GuaranteeSearch::contractCountCaption(m_contracts->rowCount());
}

// With no current row, carrierVehicles is called with empty guids. A database error leaves the
// preview empty and is told once.
void SelectContractDialog::updateVehicles()
{
    const int row = currentRow();
    const bool any = row >= 0 && row < m_contracts->contracts().size();
    try {
        m_previewModel->setVehicles(GuaranteeSearch::carrierVehicles(
            m_db, any ? m_contracts->contracts()[row].contractGuid : QString(),
            any ? m_contracts->contracts()[row].carrierGuid : QString()));
    } catch (const LocalDatabaseError &e) {
        m_previewModel->setVehicles({});
        m_prompts.tell(e.message(), UserPrompts::Icon::Error);
    }
}

// When no row is current, the keys from before are kept; runSearch clears them, so after a search
// this returns false until a row is current.
bool SelectContractDialog::takeSelection()
{
    const int row = currentRow();
    if (row >= 0 && row < m_contracts->contracts().size()) {
        m_selectedId = m_contracts->contracts()[row].contractGuid;
        m_selectedCarrierId = m_contracts->contracts()[row].carrierGuid;
    }
    return !m_selectedId.isEmpty();
}

// OK is updated before the preview reloads, so an error message from the preview cannot leave OK
// in a stale state.
void SelectContractDialog::onCurrentRowChanged()
{
    updateOk();
    updateVehicles();
}
