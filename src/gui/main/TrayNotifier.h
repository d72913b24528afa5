#pragma once
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon of the main window: hint, pop-up menu, balloons, and hiding the
// window into the notification area. Works without a system tray (offscreen, Xvfb): then no
// icon or balloon shows, while the tag and the window handling behave the same.
class TrayNotifier : public QObject
{
    Q_OBJECT
public:
    explicit TrayNotifier(QWidget *window);
    ~TrayNotifier() override;

    void setHint(const QString &hint);
    QString hint() const { return m_hint; }

    // The balloon for document id: the id is kept as the tag for a click on the balloon.
    void announce(int documentId, const QString &title, const QString &text);
    int tag() const { return m_tag; }
    QString lastBalloonText() const { return m_lastText; }

    // "Свернуть": the window leaves the screen and the task bar; "Восстановить" brings it back.
    void minimizeToTray();
    // Restores the window when it was minimised (into the notification area or not).
    void restoreFromTray();

    QMenu *menu() const { return m_menu; }

signals:
    void balloonClicked(int tag);
    void exitRequested();

private:
    QWidget *m_window;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu;
    QString m_hint;
    QString m_lastText;
    int m_tag = 0;
    bool m_hidden = false;
};
