#pragma once
#include <QString>
#include <stdexcept>

// An error of the transport server or of the connection to it. code() is the client
// library's or the server's error number (2006 and 2013: the connection was lost),
// 0 for errors found on this side.
class ZotraError : public std::runtime_error
{
public:
    ZotraError(int code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};
