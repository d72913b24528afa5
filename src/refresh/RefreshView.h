#pragma once
#include <QString>

// What the refresh cycle shows and where it works: the tab in front, the current list and
// the log.
class RefreshView
{
public:
    virtual ~RefreshView() = default;

    virtual bool documentsTabActive() = 0;
    virtual bool archiveShown() = 0;
    // Reads the current list again with its search text and page.
    virtual void reloadDocumentList() = 0;
    virtual void updatePaging() = 0;
    virtual void log(const QString &message) = 0;
};
