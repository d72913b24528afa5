#pragma once
#include "server/MessageTemplates.h"

class Session;

#include <QDateTime>
#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTimer;

// The list of server messages and warnings. Unless the user's message mode allows closing
// at once, the window cannot be closed until closeDelaySeconds have passed since it opened;
// the button counts the remaining seconds down in bullets.
class MessageListViewer : public QDialog
{
    Q_OBJECT
public:
    static constexpr int closeDelaySeconds = 8;
    using Clock = std::function<QDateTime()>;

    MessageListViewer(QWidget *owner, int msgMode);

    void prepareMessages(const ServerMessageList &messages);
    // Replaces the wall clock (tests); the window counts as opened at the clock's now.
    void setClock(Clock clock);

    // When the window counts as opened, by its clock.
    QDateTime openedAt() const { return m_openedAt; }

    void onCloseTick();
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void enableClosing();

    // The widgets and the timer carry their member names as object names.
    QPlainTextEdit *m_messagesEdit;
    QPushButton *m_closeButton;
    QTimer *m_closeTimer;
    Clock m_clock;
    QDateTime m_openedAt;
};

// Collects the messages of the type filter and, when there are any, shows them modally over owner.
void showServerMessages(Session &session, QWidget *owner, int typeFilter);
