#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// ServerMessage::msgType of the warnings the client builds.
namespace MessageType {
constexpr int willExpire = 1;
constexpr int hasExpired = 2;
} // namespace MessageType

// Ids of the server's templates of the warnings the client builds.
namespace WarningTemplate {
constexpr int permissionWillExpire = 1;
constexpr int permissionHasExpired = 2;
constexpr int certificateWillExpire = 3;
constexpr int certificateHasExpired = 4;
constexpr int contractPermissionWillExpire = 5; // a permission under a numeric contract
constexpr int contractPermissionHasExpired = 6;
} // namespace WarningTemplate

// A server message, or a warning the client builds itself (id 0).
struct ServerMessage {
    int id = 0;
    QString msgText;
    int msgType = 0;
    QDateTime msgDateOf;
};
using ServerMessageList = QList<ServerMessage>;

struct MessageTemplate {
    int id = 0;
    QString msgText;
    QString headerText; // caption when shown alone; empty: the default caption
};

// The server's message templates in the server's order.
class MessageTemplates
{
public:
    QList<MessageTemplate> items;

    // The text of the first template with the id whose text is not empty; empty when none.
    QString getMsgText(int id) const;
    // The first template with the id; id 0 and empty texts when none.
    MessageTemplate getTemplate(int id) const;
};

// Replaces every occurrence of each placeholder, in the order given.
QString fillTemplate(QString text, const QList<QPair<QString, QString>> &values);
