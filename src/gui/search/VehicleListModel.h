#pragma once
#include "server/SearchCalls.h"

#include <QAbstractTableModel>

// The rows of a vehicle search as the "CSTMViewer" grid shows them, read-only.
class VehicleListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<VehicleRow> &rows);
    const VehicleRow *row(int index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column widths in pixels, in column order.
    static QList<int> columnWidths();

private:
    QList<VehicleRow> m_rows;
};
