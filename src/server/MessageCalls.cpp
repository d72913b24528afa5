/*
 * Reads the messages the server holds for the session user, and the user's certificate.
 * getMessages may put a certificate-expiry warning first. The warning is built from a message
 * template and the date that en_checkCertDateOff returns. The server's messages for the filter and
 * the user's lastMessageId follow it. getCertificateStream returns the certificate bytes and
 * stores its serial in the session's user record.
 */
#include "MessageCalls.h"

#include "Session.h"
#include "platform/Log.h"

QDateTime MessageCalls::checkCertificateDateOff()
{
    const ResultSet r = m_session.connection.open(QStringLiteral("call en_checkCertDateOff(:param1, :param2);"),
                                                  m_session.credentials());
    // No row gives an invalid date, and getMessages then adds no warning.
    return r.isEmpty() ? QDateTime() : r.asDateTime(0);
}

ServerMessageList MessageCalls::getMessages(int typeFilter, const QDateTime &now)
{
    const UserInfo &user = m_session.user;
    ServerMessageList list;
    // Outside the trap below: a failing certificate check reaches the caller.
    const QDateTime dateOff = typeFilter == MessageFilter::atLogin ? checkCertificateDateOff() : QDateTime();
    // Warns when the expiry date is less than a month ahead or already past. With now on 10 March,
    // 5 April warns that it will expire and 1 March that it has expired; 20 April gives no
    // warning.
    if (dateOff.isValid() && dateOff < now.addMonths(1)) {
        const bool expired = now > dateOff;
        ServerMessage warning;
        warning.msgType = expired ? MessageType::hasExpired : MessageType::willExpire;
        const int text = expired ? WarningTemplate::certificateHasExpired : WarningTemplate::certificateWillExpire;
        warning.msgText = fillTemplate(m_session.templates.getMsgText(text),
                                       {{QStringLiteral("%DATEOFF%"), dateOff.toString(QStringLiteral("dd.MM.yyyy"))}});
        // The warning carries the current time as its date, not a server date.
        warning.msgDateOf = now;
        list.append(warning);
    }
    try {
        ResultSet r = m_session.connection.open(QStringLiteral("call en_getMessages(:cslogin, :cspass, :typeFilter, :lastmessages)"),
                                                m_session.credentials(QStringLiteral("cslogin"), QStringLiteral("cspass"))
                                                    << ZotraParams {{QStringLiteral("typeFilter"), typeFilter},
                                                                    {QStringLiteral("lastmessages"), user.lastMessageId}});
        for (r.first(); !r.eof(); r.next()) {
            ServerMessage m;
            m.id = r.asInt(QStringLiteral("id"));
            m.msgType = r.asInt(QStringLiteral("msgType"));
            m.msgText = r.asString(QStringLiteral("msgText"));
            m.msgDateOf = r.asDateTime(QStringLiteral("dateOn"));
            list.append(m);
        }
    } catch (const std::exception &e) {
        // The messages are a courtesy: what was read so far is shown, and the failure logged.
        writeLogOfFailure(QStringLiteral("ERROR: getMessages: ") + QString::fromUtf8(e.what()));
    }
    return list;
}

std::optional<QByteArray> MessageCalls::getCertificateStream()
{
    const ResultSet r = m_session.connection.open(QStringLiteral("call en_getcert(:param1, :param2);"), m_session.credentials());
    // An empty answer clears the stored serial, so no serial from an earlier read remains.
    if (r.isEmpty()) {
        m_session.user.certSerial.clear();
        return std::nullopt;
    }
    // The serial is stored in the session's user before the bytes are returned.
    m_session.user.certSerial = r.asString(QStringLiteral("cr_id"));
    return r.asBytes(QStringLiteral("cr_blob"));
}
