#pragma once
#include "PickListDialog.h"

#include <QSqlDatabase>

// "Транспортные средства": one vehicle of a contract, a tractor (kind 0) or a trailer (kind 1).
class SelectVehicleDialog : public PickListDialog
{
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 800;

    SelectVehicleDialog(QWidget *owner, UserPrompts &prompts, const QSqlDatabase &db, const QString &contractGuid,
                        int kind);

    const QString &selectedId() const { return m_selectedId; }

protected:
    QString runSearch(const QString &text) override;
    bool takeSelection() override;

private:
    QSqlDatabase m_db;
    QString m_contractGuid;
    int m_kind;
    GuaranteeRowsModel *m_vehicles;
    QString m_selectedId;
};
