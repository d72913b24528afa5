/*
 * Shows desktop notifications through the freedesktop notification service on D-Bus and maps each
 * notification id the service returns to a caller-given tag. The constructor subscribes to the
 * service's ActionInvoked and NotificationClosed signals. notify() sends asynchronously: the reply
 * either records id -> tag or emits failed(). A click on the default action emits clicked(tag),
 * and closing a notification drops its entry.
 */
#include "DesktopNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int displayMilliseconds = 30000;

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
    // On a disconnected bus no signals are subscribed, so clicked() is never emitted.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

bool DesktopNotifier::serviceRuns() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    if (m_bus.interface()->isServiceRegistered(service))
        return true;
    // The service is not registered yet, so this asks the bus daemon whether it can start it on
    // demand. This call waits for its reply.
    const QDBusMessage names = m_bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    // The first argument of the reply is the list of activatable names.
    return !names.arguments().isEmpty() && names.arguments().first().toStringList().contains(service);
}

void DesktopNotifier::notify(const QString &title, const QString &text, int tag)
{
    // Notify takes, in order: app name, the id to replace (0 for a new notification), icon,
    // summary, body, actions as key/label pairs, hints and timeout in milliseconds.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QString body = text;
    // CRLF line ends become plain LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "default" is the action of a click on the notification itself.
    call << QStringLiteral("Vorlent") << uint(0) << QStringLiteral("vorlent") << title << body
         << QStringList {QStringLiteral("default"), QStringLiteral("Показать")}
         << QVariantMap {{QStringLiteral("desktop-entry"), QStringLiteral("vorlent")}} << displayMilliseconds;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The original text, not the converted body, is captured, so failed() reports what the caller
    // passed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, title, text, tag] {
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            emit failed(title, text);
        else
            m_tags.insert(reply.value(), tag);
        watcher->deleteLater();
    });
}

void DesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    const auto tag = m_tags.constFind(id);
    // Only ids this object recorded, and only the default action, emit clicked().
    if (tag != m_tags.constEnd() && actionKey == QLatin1String("default"))
        emit clicked(*tag);
}

void DesktopNotifier::onClosed(uint id, uint)
{
    // Any close reason removes the entry.
    m_tags.remove(id);
}
