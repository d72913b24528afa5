#pragma once
#include <QList>
#include <QString>

// Document status ids (rq_status) the client and the transport-server simulator act on.
namespace DocumentStatus {
constexpr int transferred = 1;             // "Передан в ЗОТРА": sent, no customs answer yet
constexpr int rejected = 2;                // "Отказано в принятии"
constexpr int accepted = 3;                // "Принят"
constexpr int registered = 5;              // "Зарегистрирован"
constexpr int permissionIssued = 8;        // "Выдано разрешение"
constexpr int uinpAssigned = 73;           // preliminary information: "Присвоен УИНП"
constexpr int borderPermissionIssued = 76; // "Выдано разрешение в ППТО"
constexpr int epiRegistered = 79;          // "ЭПИ зарегистрирована"
constexpr int epiReleaseDecided = 80;      // "Выпуск (отказ) по ЭПИ"
} // namespace DocumentStatus

// Notice file types (the codes of a document's files) the client and the simulator act on.
namespace NoticeFileType {
constexpr int rejection = 2; // refusal to accept the document
constexpr int acceptance = 3;
constexpr int permission = 8; // permission or certificate issued
constexpr int revocationRequest = 23;
constexpr int epiArrivalText = 75;       // preliminary information arrived at the border office (text)
constexpr int borderPermissionText = 76; // permission of the border office (text)
constexpr int epiRegistration = 79;
constexpr int epiRelease = 80;
// The two kinds that come as plain text (windows-1251) rather than XML.
constexpr bool isText(int fileType) { return fileType == epiArrivalText || fileType == borderPermissionText; }
// A getLastFile / st_msgType filter ("-8-") of this one type.
inline QString filterOf(int fileType) { return QStringLiteral("-%1-").arg(fileType); }
} // namespace NoticeFileType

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
