#pragma once
#include "gui/notices/RowColors.h"
#include "notices/NoticeView.h"

#include <QAbstractTableModel>
#include <QIcon>

// The rows of a control log as the list shows them: number, type icon, section, field, code,
// subcode and description, every cell centred.
class ControlLogModel : public QAbstractTableModel
{
public:
    enum Column { NumberColumn,
                  TypeColumn,
                  SectionColumn,
                  FieldColumn,
                  CodeColumn,
                  SubCodeColumn,
                  DescriptionColumn,
                  ColumnCount };

    explicit ControlLogModel(QList<ControlLogRow> rows, QObject *parent = nullptr);

    void setRowColors(const RowColors &colors);
    // The icon of a type "0" to "3"; a null icon for any other type.
    static QIcon typeIcon(const QString &type);
    // The columns' widths in the window's layout.
    static int columnWidth(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ControlLogRow> m_rows;
    RowColors m_colors;
};
