#pragma once
#include "server/MessageTemplates.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTimer;

// The list of server messages and warnings. Unless the user's message mode allows closing
// at once, the window cannot be closed until closeDelaySeconds have passed since it opened;
// the button counts the remaining seconds down in bullets.
class TMessageListViewer : public QDialog
{
    Q_OBJECT
public:
    static constexpr int closeDelaySeconds = 8;
    using Clock = std::function<QDateTime()>;

    TMessageListViewer(QWidget *aOwner, int msgMode);

    void prepareMessages(const TMessageList &ML);
    // Replaces the wall clock (tests); the window counts as opened at the clock's now.
    void setClock(Clock clock);

    QDateTime timeOpen;
    QPlainTextEdit *Memo;
    QPushButton *cxCloseBtn;
    QTimer *Timer1;

    void Timer1Timer();
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void enableClosing();
    Clock m_clock;
};
