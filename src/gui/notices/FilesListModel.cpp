/*
 * Holds the file rows of one document for the list dialog and shows each row as a date and a kind
 * name. Kind names come from the DocumentStatuses given by setTypeItems, and colours from
 * setRowColors. Each setter signals a change over only the cells it affects, while setFiles
 * replaces the rows with a full reset.
 */
#include "FilesListModel.h"

#include <QLocale>

void FilesListModel::setFiles(QList<FileRow> files)
{
    // A full reset because the whole list is replaced; views re-read every row.
    beginResetModel();
    m_files = std::move(files);
    endResetModel();
}

void FilesListModel::setTypeItems(const DocumentStatuses &types)
{
    m_types = types;
    // Only the kind column depends on the names, so only it is marked changed; the guard avoids
    // row -1 on an empty list.
    if (rowCount() > 0)
        emit dataChanged(index(0, TypeColumn), index(rowCount() - 1, TypeColumn));
}

void FilesListModel::setRowColors(const FilesListRowColors &colors)
{
    m_colors = colors;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int FilesListModel::fileId(int row) const
{
    // row must lie in 0..rowCount()-1; the dialog checks it through currentRow first.
    return m_files.at(row).fileId;
}

int FilesListModel::fileType(int row) const
{
    return m_files.at(row).fileType;
}

QString FilesListModel::postfix(int row) const
{
    return m_files.at(row).postfix;
}

int FilesListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

int FilesListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FilesListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == DateColumn)
            return QLocale().toString(m_files.at(index.row()).dateOf, QLocale::ShortFormat);
        // Any column other than the date shows the name looked up for the row's file type.
        return m_types.findStatusNameById(fileType(index.row()));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        return m_colors.forRow(index.row(), role);
    default:
        return {};
    }
}

QVariant FilesListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == DateColumn ? QStringLiteral("Дата/время") : QStringLiteral("Тип документа");
}
