#pragma once
#include "guarantee/GuaranteeSearch.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>

// The rows of a pick-list (contract lines or vehicles) for a read-only grid. Vehicles whose
// policy ended before today are drawn on light red.
class GuaranteeRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind { Contracts,
                      Vehicles,
                      VehiclePreview };
    static inline const QColor expiredBackground = QColor(255, 196, 196);

    GuaranteeRowsModel(Kind kind, QObject *parent);

    void setContracts(const QList<GuaranteeSearch::ContractLine> &lines);
    void setVehicles(const QList<GuaranteeSearch::VehicleRow> &rows);
    void clear();
    const QList<GuaranteeSearch::ContractLine> &contracts() const { return m_contracts; }
    const QList<GuaranteeSearch::VehicleRow> &vehicles() const { return m_vehicles; }
    // The day the colouring compares with (today unless a test sets it).
    void setToday(const QDate &today) { m_today = today; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Kind m_kind;
    QDate m_today = QDate::currentDate();
    QList<GuaranteeSearch::ContractLine> m_contracts;
    QList<GuaranteeSearch::VehicleRow> m_vehicles;
};
