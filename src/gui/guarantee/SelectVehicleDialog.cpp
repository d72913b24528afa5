/*
 * Lists the vehicles of one contract for the given kind, filtered by the search text, in the base
 * class's single grid. The constructor lays out the grid, caption, search box and buttons, then
 * searches at once with empty text.
 */
#include "SelectVehicleDialog.h"

#include "GuaranteeRowsModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

SelectVehicleDialog::SelectVehicleDialog(QWidget *owner, UserPrompts &prompts, const QSqlDatabase &db,
                                         const QString &contractGuid, int kind)
    : PickListDialog(owner, prompts, searchPauseMs, QStringLiteral("Выбрать")), m_db(db), m_contractGuid(contractGuid),
      m_kind(kind)
{
    setWindowTitle(QStringLiteral("Транспортные средства"));
    m_vehicles = new GuaranteeRowsModel(GuaranteeRowsModel::Kind::Vehicles, this);
    buildPickList(m_vehicles);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_captionLabel);
    layout->addWidget(m_searchEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    resize(860, 420);
    search();
}

QString SelectVehicleDialog::runSearch(const QString &text)
{
    // The id is cleared before searching, so after a new search nothing can be taken until a row
    // is current.
    m_selectedId.clear();
    m_vehicles->setVehicles(GuaranteeSearch::findVehicles(m_db, m_contractGuid, m_kind, text));
    return GuaranteeSearch::vehicleCountCaption(m_vehicles->rowCount());
}

// When no row is current, the id from before is kept; the answer is whether any id is held.
bool SelectVehicleDialog::takeSelection()
{
    const int row = currentRow();
    if (row >= 0 && row < m_vehicles->vehicles().size())
        m_selectedId = m_vehicles->vehicles()[row].guid;
    return !m_selectedId.isEmpty();
}
