#pragma once
#include "FilesListModel.h"

#include <QDialog>

class QPushButton;
class QTableView;
class TDM;

// The files of one document, current or archived: their dates and kinds, opening and saving.
// Building it reads the list from the server; a server error leaves the constructor.
class TFilesListForm : public QDialog
{
public:
    TFilesListForm(QWidget *owner, TDM &dm, int rqId, const QString &rqFileName, bool isArchive);

    void setTypeItems(const TDocumentStatuses &types) { model->setTypeItems(types); }
    void setRowColors(const FilesListRowColors &colors) { model->setRowColors(colors); }

    // -1 when the list is empty.
    int currentRow() const;
    void setCurrentRow(int row);

    // Fetches the current file. No viewer exists yet, so nothing is shown.
    void openCurrentFile();
    // Asks for a file name, then saves the current file there.
    void saveCurrentFile();
    // The proposed name of the current file; empty when its kind has no extension.
    QString proposedFileName() const;
    // Writes the current file whole to path, or nothing when the server gives no file.
    // False when nothing was written.
    bool saveCurrentFileTo(const QString &path);

    int rqid;
    QString rqFileName;
    bool isArchive;

    TFilesListModel *model;
    QTableView *grid;
    QPushButton *cxViewBtn;
    QPushButton *cxSaveBtn;
    QPushButton *cxCloseBtn;

private:
    void updateButtons();
    QString currentExtension() const;

    TDM &m_dm;
};
