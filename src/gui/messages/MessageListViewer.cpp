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
const QChar bullet(0x2022);
} // namespace

MessageListViewer::MessageListViewer(QWidget *owner, int msgMode)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    setWindowTitle(QStringLiteral("Просмотр сообщений"));
    setFixedSize(531, 377);

    messagesEdit = new QPlainTextEdit(this);
    messagesEdit->setReadOnly(true);
    messagesEdit->setFixedSize(531, 329);
    messagesEdit->setFont(QFont(QStringLiteral("Tahoma"), 12));
    messagesEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    closeButton = new QPushButton(QString(closeDelaySeconds, bullet), this);
    closeButton->setEnabled(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(messagesEdit);
    layout->addLayout(centredButtonRow(closeButton));

    closeTimer = new QTimer(this);
    closeTimer->setInterval(100);
    connect(closeTimer, &QTimer::timeout, this, &MessageListViewer::onCloseTick);
    messagesEdit->setObjectName(QStringLiteral("messagesEdit"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeTimer->setObjectName(QStringLiteral("closeTimer"));

    m_openedAt = m_clock();
    if (msgMode > MessageMode::countdown)
        enableClosing();
    else
        closeTimer->start();
}

void MessageListViewer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_openedAt = m_clock();
}

void MessageListViewer::prepareMessages(const ServerMessageList &messages)
{
    messagesEdit->clear();
    QStringList lines;
    for (const ServerMessage &m : messages)
        lines << m.msgDateOf.toString(QStringLiteral("dd.MM.yyyy")) << QString(14, QLatin1Char('-')) << m.msgText
              << QString() << QString();
    messagesEdit->setPlainText(lines.join(QLatin1Char('\n')));
}

void MessageListViewer::onCloseTick()
{
    const qint64 elapsed = m_openedAt.secsTo(m_clock());
    if (elapsed >= closeDelaySeconds) {
        enableClosing();
        return;
    }
    const QString caption(int(closeDelaySeconds - qMax<qint64>(elapsed, 0)), bullet);
    if (closeButton->text() != caption)
        closeButton->setText(caption);
}

void MessageListViewer::enableClosing()
{
    closeButton->setText(closeCaption);
    closeButton->setEnabled(true);
    closeTimer->stop();
}

void MessageListViewer::done(int result)
{
    // Esc, the button and any close request end here: refused until the button is enabled.
    if (closeButton->isEnabled())
        QDialog::done(result);
}

void MessageListViewer::closeEvent(QCloseEvent *event)
{
    if (closeButton->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void showServerMessages(Session &session, QWidget *owner, int typeFilter)
{
    const ServerMessageList list = collectMessages(session, typeFilter);
    if (list.isEmpty())
        return;
    MessageListViewer viewer(owner, session.user.msgMode);
    viewer.prepareMessages(list);
    viewer.exec();
}
