/*
 * Gives the main window its notification-area presence. It builds a menu with minimise, restore
 * and exit. When the system has a tray it adds a tray icon; when it has none it creates a desktop
 * notifier on the given bus. announce asks RefreshRules for a channel and records the tag, the
 * text and the channel it chose. minimizeToTray and restoreFromTray share m_hidden, so restore
 * only acts on a window that was hidden or minimised.
 */
#include "TrayNotifier.h"

#include "DesktopNotifier.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

TrayNotifier::TrayNotifier(QWidget *window, const QDBusConnection &bus)
    : QObject(window), m_window(window), m_menu(new QMenu(window))
{
    // The menu is built before the tray check, so menu() returns it in both modes, even when no
    // icon carries it.
    m_menu->addAction(QStringLiteral("Свернуть"), this, &TrayNotifier::minimizeToTray);
    m_menu->addAction(QStringLiteral("Восстановить"), this, &TrayNotifier::restoreFromTray);
    m_menu->addAction(QStringLiteral("Выход"), this, &TrayNotifier::exitRequested);
    // Returning early leaves m_icon null. setHint, announce and minimizeToTray test m_icon to tell
    // the two modes apart.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_desktop = new DesktopNotifier(bus, this);
        connect(m_desktop, &DesktopNotifier::clicked, this, &TrayNotifier::balloonClicked);
        // A service that refuses the notification: the status bar says it instead.
        connect(m_desktop, &DesktopNotifier::failed, this, [this](const QString &, const QString &text) {
            // The channel is overwritten here, so lastChannel() reports the status bar even though
            // announce chose the desktop notification.
            m_lastChannel = RefreshRules::Announcement::StatusBar;
            // Line breaks are flattened so the text reads as one line: "A\r\nB" becomes "A B".
            emit statusMessage(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        });
        return;
    }
    QIcon icon = QApplication::windowIcon();
    // Without a window icon, a standard computer icon keeps the tray entry from being blank.
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click restores the window. A context click opens the menu instead.
        if (reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
    // The tag is read at click time, so a click on an older balloon reports the id of the latest
    // announce.
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] { emit balloonClicked(m_tag); });
    m_icon->show();
}

TrayNotifier::~TrayNotifier() = default;

void TrayNotifier::setHint(const QString &hint)
{
    // The hint is stored even without an icon, so hint() returns it in both modes.
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(hint);
}

void TrayNotifier::announce(int documentId, const QString &title, const QString &text)
{
    m_tag = documentId;
    m_lastText = text;
    // The switch uses m_icon for Balloon and m_desktop for DesktopNotification. The rule must pick
    // those only when the flag passed for them is true.
    m_lastChannel = RefreshRules::announcementChannel(m_icon != nullptr, m_desktop && m_desktop->serviceRuns());
    switch (m_lastChannel) {
    case RefreshRules::Announcement::Balloon:
        m_icon->showMessage(title, text, QSystemTrayIcon::Information, balloonMilliseconds);
        break;
    case RefreshRules::Announcement::DesktopNotification:
        m_desktop->notify(title, text, documentId);
        break;
    case RefreshRules::Announcement::StatusBar:
        emit statusMessage(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        break;
    }
}

void TrayNotifier::minimizeToTray()
{
    // Without an icon to come back through, a hidden window could not be restored.
    if (m_icon) {
        // m_hidden is what lets restoreFromTray act, because a hidden window does not report
        // isMinimized.
        m_hidden = true;
        m_window->hide();
    } else {
        m_window->showMinimized();
    }
}

void TrayNotifier::restoreFromTray()
{
    // A window that is already shown normally is left alone, so the menu item does not raise it or
    // take focus.
    if (!m_hidden && !m_window->isMinimized())
        return;
    m_hidden = false;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}
