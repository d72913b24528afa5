#pragma once
#include "server/DocumentStatuses.h"
#include "server/TResultSet.h"

#include <QAbstractTableModel>
#include <QColor>

// Colours of even and odd rows, as the main window's lists draw them.
struct FilesListRowColors
{
    QColor evenBackground;
    QColor evenText;
    QColor oddBackground;
    QColor oddText;
};

// The files of one document (f_id, f_type, f_dateof, dcl_postfix) as two columns:
// the date-time and the description of the file's kind.
class TFilesListModel : public QAbstractTableModel
{
public:
    enum Column { DateColumn, TypeColumn, ColumnCount };

    explicit TFilesListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setFiles(TResultSet files);
    // The kinds' descriptions, looked up by the file-type code.
    void setTypeItems(const TDocumentStatuses &types);
    void setRowColors(const FilesListRowColors &colors);

    const TResultSet &files() const { return m_files; }
    int fileId(int row) const;
    int fileType(int row) const;
    QString postfix(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TResultSet m_files;
    TDocumentStatuses m_types;
    FilesListRowColors m_colors;
};
