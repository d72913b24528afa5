#pragma once
#include "MessageTemplates.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

class Session;

// typeFilter of getMessages: everything at login (with the certificate and permission warnings),
// the server's messages only before a sending.
namespace MessageFilter {
constexpr int atLogin = 0;
constexpr int serverOnly = 2;
} // namespace MessageFilter

// The server messages and the user's personal certificate.
class MessageCalls
{
public:
    explicit MessageCalls(Session &session) : m_session(session) {}

    // The server messages; for MessageFilter::atLogin preceded by the certificate warning when the
    // certificate ends within a calendar month. Errors of the message call are swallowed.
    ServerMessageList getMessages(int typeFilter, const QDateTime &now = QDateTime::currentDateTime());
    // The end of the user's certificate; a null date-time when the server knows none.
    QDateTime checkCertificateDateOff();
    // The personal certificate (DER) and its serial into user.certSerial; none (serial emptied) when the server has none.
    std::optional<QByteArray> getCertificateStream();

private:
    Session &m_session;
};
