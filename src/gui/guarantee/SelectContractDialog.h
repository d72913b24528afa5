#pragma once
#include "PickListDialog.h"

#include <QSqlDatabase>

// "Договоры": a guarantee contract together with one of its carriers, with the carrier's
// vehicles previewed under the list.
class SelectContractDialog : public PickListDialog
{
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 700;

    // Lists the contracts of contractType or one of typeList (integers separated by commas).
    SelectContractDialog(QWidget *owner, UserPrompts &prompts, const QSqlDatabase &db, int contractType,
                         const QString &typeList);

    const QString &selectedId() const { return m_selectedId; }
    const QString &selectedCarrierId() const { return m_selectedCarrierId; }

protected:
    QString runSearch(const QString &text) override;
    bool takeSelection() override;
    void onCurrentRowChanged() override;

private:
    void updateVehicles();

    QSqlDatabase m_db;
    int m_contractType;
    QString m_typeList;
    GuaranteeRowsModel *m_contracts;
    GuaranteeRowsModel *m_previewModel;
    QTableView *m_vehicleGrid;
    QString m_selectedId;
    QString m_selectedCarrierId;
};
