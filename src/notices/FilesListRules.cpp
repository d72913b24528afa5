/*
 * Decides, from a file's type code, whether the files list can view or save that file, and builds
 * the proposed save name and the dialog filter for saving; the four functions keep no state.
 */
#include "FilesListRules.h"

#include "server/DocumentStatuses.h"

#include <algorithm>
#include <array>

namespace FilesListRules {

bool canView(int fileType)
{
    static constexpr std::array viewable {2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 17, 20, 73, 74, 75, 76, 78, 79, 80};
    return std::find(viewable.begin(), viewable.end(), fileType) != viewable.end();
}

bool canSave(bool hasRows, int fileType)
{
    return hasRows && fileType != NoticeFileType::acceptance;
}

QString savedFileName(const QString &rqFileName, int fileId, const QString &postfix, const QString &ext)
{
    // Example: "a/b", 12, "_x" and "xml" give "a_b-12_x.xml"; the replacements run after joining,
    // so a separator in any of the parts is caught.
    QString name = rqFileName + QLatin1Char('-') + QString::number(fileId) + postfix + QLatin1Char('.') + ext;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
}

QString saveFilter(const QString &ext)
{
    return QStringLiteral("Файлы %1 (*.%1)").arg(ext);
}

} // namespace FilesListRules
