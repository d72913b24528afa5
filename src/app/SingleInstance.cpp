/*
 * Lets one program instance own a per-user, per-display local socket name. A later start can
 * detect it or send it an "activate" line. The owner turns every such line into the
 * activationRequested signal. The usual order is anotherRunning first, then listen when nobody
 * answers, or activateRunning when someone does.
 */
#include "SingleInstance.h"

#include "platform/PlatformInfo.h"

#include <QLocalServer>
#include <QLocalSocket>

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_name(name)
{
}

QString SingleInstance::defaultName()
{
    // WAYLAND_DISPLAY is preferred over DISPLAY, so one session gets one name whichever variable
    // it sets.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    QString id = QStringLiteral("vorlent-") + currentUserLogin() + QLatin1Char('-') + display;
    // Every character other than a letter, digit or '-' becomes '_', e.g. login "user" and display
    // ":0" give "vorlent-user-_0".
    for (QChar &c : id)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return id;
}

bool SingleInstance::anotherRunning(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    // A successful connection within the timeout counts as a running instance; the socket is
    // closed when it leaves scope.
    return socket.waitForConnected(timeoutMs);
}

bool SingleInstance::activateRunning(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("activate\n");
    // Waiting for the write lets the line leave before the disconnect.
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a crashed instance: nobody answered on it.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            // Each accepted socket deletes itself once the other side disconnects.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Any chunk containing "activate" emits the signal.
                if (s->readAll().contains("activate"))
                    emit activationRequested();
            });
        }
    });
    return true;
}
