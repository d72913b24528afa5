#pragma once
#include "server/DocumentStatuses.h"
#include "server/FileCalls.h"

#include "gui/notices/RowColors.h"

#include <QAbstractTableModel>

using FilesListRowColors = RowColors;

// The files of one document as two columns:
// the date-time and the description of the file's kind.
class FilesListModel : public QAbstractTableModel
{
public:
    enum Column { DateColumn,
                  TypeColumn,
                  ColumnCount };

    explicit FilesListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setFiles(QList<FileRow> files);
    // The kinds' descriptions, looked up by the file-type code.
    void setTypeItems(const DocumentStatuses &types);
    void setRowColors(const FilesListRowColors &colors);

    const QList<FileRow> &files() const { return m_files; }
    int fileId(int row) const;
    int fileType(int row) const;
    QString postfix(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<FileRow> m_files;
    DocumentStatuses m_types;
    FilesListRowColors m_colors;
};
