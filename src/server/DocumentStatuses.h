#pragma once
#include <QList>
#include <QString>

struct DocumentStatusInfo {
    int statusId = 0;
    QString statusName;
    QString messageType; // document statuses: the answering notice file types, "-8-" style
    QString fileType;    // notice file types: the extension of a saved file

    static DocumentStatusInfo createStatusInfo(int statusId, const QString &statusName,
                                                const QString &messageType, const QString &fileType)
    {
        return {statusId, statusName, messageType, fileType};
    }
};

// The server's status or file-type list in its order. Each look-up returns the requested text
// of the first entry with the id whose text is not empty, or an empty text.
class DocumentStatuses
{
public:
    void add(const DocumentStatusInfo &info) { m_items.append(info); }
    void clear() { m_items.clear(); }
    const QList<DocumentStatusInfo> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    QString findMessageTypeById(int id) const;
    QString findStatusNameById(int id) const;
    QString findFileTypeById(int id) const;

private:
    QList<DocumentStatusInfo> m_items;
};
