/*
 * Looks up the server's message templates by id, with the first match winning, and fills
 * placeholders by plain text replacement.
 */
#include "MessageTemplates.h"

QString MessageTemplates::getMsgText(int id) const
{
    for (const MessageTemplate &t : items)
        if (t.id == id && !t.msgText.isEmpty())
            return t.msgText;
    return QString();
}

MessageTemplate MessageTemplates::getTemplate(int id) const
{
    for (const MessageTemplate &t : items)
        if (t.id == id)
            return t;
    return MessageTemplate();
}

QString fillTemplate(QString text, const QList<QPair<QString, QString>> &values)
{
    for (const auto &[placeholder, value] : values)
        text.replace(placeholder, value);
    return text;
}
