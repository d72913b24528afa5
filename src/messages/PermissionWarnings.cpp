/*
 * Turns the user's permissions into expiry warnings, filled from the server's templates. A
 * permission is warned about when its end lies within the warning period on either side of now, it
 * is neither blocked nor silenced, and no earlier permission still in force covers its kind.
 * Permissions are checked in list order, so the order decides which ones are silenced.
 */
#include "PermissionWarnings.h"

namespace {

bool isExpired(const Permission &p, const QDateTime &now)
{
    // Counted from the start of today: a permission ending later today is still coming.
    return QDateTime(now.date(), QTime(0, 0)) > p.dateOff;
}

bool isDue(const Permission &p, qint64 periodSeconds, const QString &active, const QDateTime &now)
{
    // Example with a 7-day period: an end 3 days ahead or 3 days past qualifies, while an end 10
    // days past fails the second test.
    return p.dateOff < now.addSecs(periodSeconds) && now <= p.dateOff.addSecs(periodSeconds) && !p.warningOff
           && !p.isBlocked && !active.contains(p.docType);
}

} // namespace

int permissionWarningTemplate(const Permission &permission, const QDateTime &now)
{
    const bool expired = isExpired(permission, now);
    if (permission.hasNumericContract())
        return expired ? WarningTemplate::contractPermissionHasExpired : WarningTemplate::contractPermissionWillExpire;
    return expired ? WarningTemplate::permissionHasExpired : WarningTemplate::permissionWillExpire;
}

ServerMessageList permissionWarnings(const QList<Permission> &permissions, int warningPeriodDays,
                                     const MessageTemplates &templates, const QDateTime &now)
{
    // Widened before multiplying, so a large day count cannot overflow int.
    const qint64 periodSeconds = qint64(warningPeriodDays) * 24 * 3600;
    ServerMessageList list;
    QString active;
    for (const Permission &p : permissions) {
        if (isDue(p, periodSeconds, active, now)) {
            ServerMessage warning;
            warning.msgType = MessageType::willExpire; // expired or not
            warning.msgDateOf = now;
            warning.msgText = fillTemplate(
                templates.getMsgText(permissionWarningTemplate(p, now)),
                {{QStringLiteral("%DOCTYPES%"), p.docType},
                 {QStringLiteral("%CONTRACTNUM%"),
                  p.contractNum.isEmpty() ? QString() : QStringLiteral("№") + p.contractNum},
                 {QStringLiteral("%DATEOFF%"), p.dateOff.toString(QStringLiteral("dd.MM.yyyy"))}});
            list.append(warning);
        }
        // Added after the check, so a permission never silences itself. Kinds are joined with
        // commas and later matched by substring.
        if (!p.isBlocked && now < p.dateOff)
            active += p.docType + QLatin1Char(',');
    }
    return list;
}
