#include "MessageTemplates.h"

QString TMessageTemplates::getMsgText(int id) const
{
    for (const TMessageTemplate &t : msg)
        if (t.id == id && !t.msgText.isEmpty())
            return t.msgText;
    return QString();
}

TMessageTemplate TMessageTemplates::getTemplate(int id) const
{
    for (const TMessageTemplate &t : msg)
        if (t.id == id)
            return t;
    return TMessageTemplate();
}

QString fillTemplate(QString text, const QList<QPair<QString, QString>> &values)
{
    for (const auto &[placeholder, value] : values)
        text.replace(placeholder, value);
    return text;
}
