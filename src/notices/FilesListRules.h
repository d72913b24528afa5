#pragma once
#include <QString>

// What the files-list window allows for its current row, and the names it offers when saving.
namespace FilesListRules {

// The kinds of file the window opens from its "Просмотр" button.
bool canView(int fileType);
// Saving needs a row; the kind 3 file is never offered for saving.
bool canSave(bool hasRows, int fileType);
// rqFileName-fileId<postfix>.ext; separators coming from the server are replaced, so the
// proposed name stays a plain name inside the folder the user chose.
QString savedFileName(const QString &rqFileName, int fileId, const QString &postfix, const QString &ext);
// The save dialog's filter for one extension.
QString saveFilter(const QString &ext);

} // namespace FilesListRules
