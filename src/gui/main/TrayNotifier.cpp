#include "TrayNotifier.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {
constexpr int balloonMilliseconds = 30000;
}

TrayNotifier::TrayNotifier(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_menu(new QMenu(window))
{
    m_menu->addAction(QStringLiteral("Свернуть"), this, &TrayNotifier::minimizeToTray);
    m_menu->addAction(QStringLiteral("Восстановить"), this, &TrayNotifier::restoreFromTray);
    m_menu->addAction(QStringLiteral("Выход"), this, &TrayNotifier::exitRequested);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] { emit balloonClicked(m_tag); });
    m_icon->show();
}

TrayNotifier::~TrayNotifier() = default;

void TrayNotifier::setHint(const QString &hint)
{
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(hint);
}

void TrayNotifier::announce(int documentId, const QString &title, const QString &text)
{
    m_tag = documentId;
    m_lastText = text;
    if (m_icon)
        m_icon->showMessage(title, text, QSystemTrayIcon::Information, balloonMilliseconds);
}

void TrayNotifier::minimizeToTray()
{
    // Without an icon to come back through, a hidden window could not be restored.
    if (m_icon) {
        m_hidden = true;
        m_window->hide();
    } else {
        m_window->showMinimized();
    }
}

void TrayNotifier::restoreFromTray()
{
    if (!m_hidden && !m_window->isMinimized())
        return;
    m_hidden = false;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}
