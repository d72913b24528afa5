/*
 * Serves pick-list rows to a read-only grid in one of three kinds fixed at construction. Contracts
 * reads only the contract list; Vehicles and VehiclePreview read only the vehicle list, and they
 * differ only in the captions of the first two columns. Each setter or clear resets the model, and
 * views react to that reset.
 */
#include "GuaranteeRowsModel.h"

#include <QColor>

using namespace GuaranteeSearch;

namespace {

// These lists also fix the column counts: 6 columns for contracts, and 2 + 5 = 7 for vehicles.
const QStringList contractHeaders {QStringLiteral("Номер"), QStringLiteral("Дата"), QStringLiteral("УНП"),
                                   QStringLiteral("Наименование"), QStringLiteral("Сумма"), QStringLiteral("Территория")};
const QStringList vehicleTail {QStringLiteral("VIN"), QStringLiteral("Наименование страховой компании"),
                               QStringLiteral("Номер бланка полиса"), QStringLiteral("Срок действия полиса"),
                               QStringLiteral("Лимит ответственности по риску")};

// An invalid date gives an empty cell instead of a date string.
QString dateText(const QDateTime &value)
{
    return value.isValid() ? value.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Column 5 falls through to the default and shows the area; columnCount stops at 6, so no other
// column reaches the default.
QVariant contractCell(const ContractLine &line, int column)
{
    switch (column) {
    case 0: return line.number;
    case 1: return dateText(line.date);
    case 2: return line.unp;
    case 3: return line.name;
    case 4: return line.summ;
    default: return line.area;
    }
}

// The default case is column 6, the last of the 7 vehicle columns, and shows the insurance limit.
QVariant vehicleCell(const VehicleRow &row, int column)
{
    switch (column) {
    case 0: return row.regNo;
    case 1: return row.mark;
    case 2: return row.vin;
    case 3: return row.insName;
    case 4: return row.insForm;
    case 5: return dateText(row.insDateOff);
    default: return row.insLimit;
    }
}

} // namespace

GuaranteeRowsModel::GuaranteeRowsModel(Kind kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind)
{
}

void GuaranteeRowsModel::setContracts(const QList<ContractLine> &lines)
{
    beginResetModel();
    m_contracts = lines;
    endResetModel();
}

void GuaranteeRowsModel::setVehicles(const QList<VehicleRow> &rows)
{
    beginResetModel();
    m_vehicles = rows;
    endResetModel();
}

void GuaranteeRowsModel::clear()
{
    beginResetModel();
    m_contracts.clear();
    m_vehicles.clear();
    endResetModel();
}

// The table is flat, so any valid parent has no rows.
int GuaranteeRowsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_kind == Kind::Contracts ? m_contracts.size() : m_vehicles.size();
}

int GuaranteeRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_kind == Kind::Contracts ? contractHeaders.size()
                                                            : 2 + vehicleTail.size();
}

// Contract rows answer only the display role. Vehicle rows also answer the background role with
// expiredBackground when GuaranteeSearch::policyExpired, given the row's policy end date and
// m_today, says so.
QVariant GuaranteeRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_kind == Kind::Contracts)
        return role == Qt::DisplayRole ? contractCell(m_contracts[index.row()], index.column()) : QVariant();
    const VehicleRow &row = m_vehicles[index.row()];
    if (role == Qt::DisplayRole)
        return vehicleCell(row, index.column());
    if (role == Qt::BackgroundRole && policyExpired(row.insDateOff, m_today))
        return expiredBackground;
    return {};
}

// Vertical headers and roles other than display get no data. In the vehicle kinds, sections from 2
// on index vehicleTail at section - 2; for example, section 3 gives entry 1. QList::value returns
// an empty string for a section past the end.
QVariant GuaranteeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (m_kind == Kind::Contracts)
        return contractHeaders.value(section);
    if (section < 2) {
        if (m_kind == Kind::VehiclePreview)
            return section == 0 ? QStringLiteral("Регистрационный номер ТС") : QStringLiteral("Марка ТС");
        return section == 0 ? QStringLiteral("Регистрационный номер") : QStringLiteral("Марка");
    }
    return vehicleTail.value(section - 2);
}
