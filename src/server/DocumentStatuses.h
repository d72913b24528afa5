#pragma once
#include <QList>
#include <QString>

struct TDocumentStatusInfo {
    int statusId = 0;
    QString statusName;
    QString messageType; // document statuses: the answering notice file types, "-8-" style
    QString fileType;    // notice file types: the extension of a saved file

    static TDocumentStatusInfo createStatusInfo(int statusId, const QString &statusName,
                                                const QString &messageType, const QString &fileType)
    {
        return {statusId, statusName, messageType, fileType};
    }
};

// The server's status or file-type list in its order. Each look-up returns the requested text
// of the first entry with the id whose text is not empty, or an empty text.
class TDocumentStatuses
{
public:
    void add(const TDocumentStatusInfo &info) { m_items.append(info); }
    void clear() { m_items.clear(); }
    const QList<TDocumentStatusInfo> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    QString findMessageTypeById(int id) const;
    QString findStatusNameById(int id) const;
    QString findFileTypeById(int id) const;

private:
    QList<TDocumentStatusInfo> m_items;
};
