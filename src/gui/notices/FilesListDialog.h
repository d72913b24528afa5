#pragma once
#include "gui/notices/FilesListModel.h"

#include <QDialog>

class QPushButton;
class QTableView;
class Session;
class UserPrompts;

// The files of one document, current or archived: their dates and kinds, opening and saving.
// Building it reads the list from the server; a server error leaves the constructor.
class FilesListDialog : public QDialog
{
public:
    // prompts: the dialog's boxes and the errors of its buttons.
    FilesListDialog(QWidget *owner, Session &session, UserPrompts &prompts, int rqId, const QString &rqFileName,
                    bool isArchive);

    void setTypeItems(const DocumentStatuses &types) { m_model->setTypeItems(types); }
    void setRowColors(const FilesListRowColors &colors)
    {
        m_rowColors = colors;
        m_model->setRowColors(colors);
    }

    // -1 when the list is empty.
    int currentRow() const;
    void setCurrentRow(int row);

    // Shows the current file in the window of its kind, modally; a box instead when the kind
    // has no window or the server gives no file. Server errors are thrown.
    void openCurrentFile();
    // Asks for a file name, then saves the current file there.
    void saveCurrentFile();
    // The proposed name of the current file; empty when its kind has no extension.
    QString proposedFileName() const;
    // Writes the current file whole to path, or nothing (with a box) when the server gives no
    // file or the file cannot be written; false then. Server errors are thrown.
    bool saveCurrentFileTo(const QString &path);

    // The document whose files are listed.
    int rqId() const { return m_rqId; }
    bool isArchive() const { return m_isArchive; }

private:
    void updateButtons();
    void showNoFile();
    QString currentExtension() const;

    int m_rqId;
    QString m_rqFileName;
    bool m_isArchive;
    RowColors m_rowColors;

    // The widgets and the model carry their member names as object names.
    FilesListModel *m_model;
    QTableView *m_grid;
    QPushButton *m_viewButton;
    QPushButton *m_saveButton;
    QPushButton *m_closeButton;

    Session &m_session;
    UserPrompts &m_prompts;
};
