#include "PermissionWarnings.h"

namespace {

bool isExpired(const TPermission &p, const QDateTime &now)
{
    // Counted from the start of today: a permission ending later today is still coming.
    return QDateTime(now.date(), QTime(0, 0)) > p.dateOff;
}

bool isDue(const TPermission &p, qint64 periodSeconds, const QString &active, const QDateTime &now)
{
    return p.dateOff < now.addSecs(periodSeconds) && now <= p.dateOff.addSecs(periodSeconds) && !p.warningOff
           && !p.isBlocked && !active.contains(p.docType);
}

} // namespace

int permissionWarningTemplate(const TPermission &permission, const QDateTime &now)
{
    const bool expired = isExpired(permission, now);
    if (permission.hasNumericContract())
        return expired ? 6 : 5;
    return expired ? 2 : 1;
}

TMessageList permissionWarnings(const QList<TPermission> &permissions, int warningPeriodDays,
                                const TMessageTemplates &templates, const QDateTime &now)
{
    const qint64 periodSeconds = qint64(warningPeriodDays) * 24 * 3600;
    TMessageList list;
    QString active;
    for (const TPermission &p : permissions) {
        if (isDue(p, periodSeconds, active, now)) {
            TMessage warning;
            warning.msgType = 1;
            warning.msgDateOf = now;
            warning.msgText = fillTemplate(
                templates.getMsgText(permissionWarningTemplate(p, now)),
                {{QStringLiteral("%DOCTYPES%"), p.docType},
                 {QStringLiteral("%CONTRACTNUM%"),
                  p.contractNum.isEmpty() ? QString() : QStringLiteral("№") + p.contractNum},
                 {QStringLiteral("%DATEOFF%"), p.dateOff.toString(QStringLiteral("dd.MM.yyyy"))}});
            list.append(warning);
        }
        if (!p.isBlocked && now < p.dateOff)
            active += p.docType + QLatin1Char(',');
    }
    return list;
}
