/*
 * Shows server messages in a fixed-size, read-only dialog that cannot close until a countdown
 * ends, unless the message mode is above MessageMode::countdown. A 100 ms timer measures the time
 * elapsed on an injectable clock. It shows the remaining seconds as bullets on the disabled
 * button, then enables the button. done and closeEvent refuse to close while the button is
 * disabled.
 */
#include "MessageListViewer.h"

#include "messages/ServerMessages.h"
#include "server/Session.h"

#include "gui/messages/CentredButton.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString closeCaption = QStringLiteral("Закрыть");
// The caption repeats this bullet once for each remaining second.
const QChar bullet(0x2022);
} // namespace

MessageListViewer::MessageListViewer(QWidget *owner, int msgMode)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    setWindowTitle(QStringLiteral("Просмотр сообщений"));
    // The edit (329 high) and the button row below it together fill the fixed 377-pixel height.
    setFixedSize(531, 377);

    m_messagesEdit = new QPlainTextEdit(this);
    m_messagesEdit->setReadOnly(true);
    m_messagesEdit->setFixedSize(531, 329);
    m_messagesEdit->setFont(QFont(QStringLiteral("Tahoma"), 12));
    m_messagesEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The caption starts with closeDelaySeconds bullets, as the first tick would show at zero
    // elapsed.
    m_closeButton = new QPushButton(QString(closeDelaySeconds, bullet), this);
    m_closeButton->setEnabled(false);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_messagesEdit);
    layout->addLayout(centredButtonRow(m_closeButton));

    m_closeTimer = new QTimer(this);
    m_closeTimer->setInterval(100);
    connect(m_closeTimer, &QTimer::timeout, this, &MessageListViewer::onCloseTick);
    m_messagesEdit->setObjectName(QStringLiteral("messagesEdit"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));

    m_openedAt = m_clock();
    // Modes above countdown open with the button already enabled, and the timer is never started.
    if (msgMode > MessageMode::countdown)
        enableClosing();
    else
        m_closeTimer->start();
}

void MessageListViewer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // The countdown restarts from the new clock's current time, so the delay is measured on that
    // clock.
    m_openedAt = m_clock();
}

void MessageListViewer::prepareMessages(const ServerMessageList &messages)
{
    m_messagesEdit->clear();
    QStringList lines;
    for (const ServerMessage &m : messages)
        lines << m.msgDateOf.toString(QStringLiteral("dd.MM.yyyy")) << QString(14, QLatin1Char('-')) << m.msgText
              << QString() << QString();
    m_messagesEdit->setPlainText(lines.join(QLatin1Char('\n')));
}

void MessageListViewer::onCloseTick()
{
    // Counts whole seconds since opening. With a delay of N and 2 s elapsed, the caption shows N−2
    // bullets.
    const qint64 elapsed = m_openedAt.secsTo(m_clock());
    if (elapsed >= closeDelaySeconds) {
        enableClosing();
        return;
    }
    // Negative elapsed time (the clock moved back) counts as zero, so the caption never exceeds
    // the full delay.
    const QString caption(int(closeDelaySeconds - qMax<qint64>(elapsed, 0)), bullet);
    // The text is set only when it changes, so most 100 ms ticks do not touch the button.
    if (m_closeButton->text() != caption)
        m_closeButton->setText(caption);
}

void MessageListViewer::enableClosing()
{
    m_closeButton->setText(closeCaption);
    m_closeButton->setEnabled(true);
    // The timer stops here, so no later tick can rewrite the caption.
    m_closeTimer->stop();
}

void MessageListViewer::done(int result)
{
    // Esc, the button and any close request end here: refused until the button is enabled.
    if (m_closeButton->isEnabled())
        QDialog::done(result);
}

void MessageListViewer::closeEvent(QCloseEvent *event)
{
    if (m_closeButton->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void showServerMessages(Session &session, QWidget *owner, int typeFilter)
{
    const ServerMessageList list = collectMessages(session, typeFilter);
    // Without any messages no dialog opens.
    if (list.isEmpty())
        return;
    // The user's message mode decides whether the countdown runs.
    MessageListViewer viewer(owner, session.user.msgMode);
    viewer.prepareMessages(list);
    viewer.exec();
}
