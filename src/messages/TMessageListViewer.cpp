/*
 * Shows messages in a read-only text box whose close button stays disabled for a countdown, unless
 * the message mode is above zero. A 100 ms timer compares the clock with timeOpen and shows one
 * bullet for each remaining second. At closeDelaySeconds it enables the button and stops. Both
 * done and closeEvent check the button, so no route closes the window earlier.
 */
#include "TMessageListViewer.h"

#include "CentredButton.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString closeCaption = QStringLiteral("Закрыть");
const QChar bullet(0x2022);
} // namespace

TMessageListViewer::TMessageListViewer(QWidget *aOwner, int msgMode)
    : QDialog(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    setWindowTitle(QStringLiteral("Просмотр сообщений"));
    setFixedSize(531, 377);

    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setFixedSize(531, 329);
    Memo->setFont(QFont(QStringLiteral("Tahoma"), 12));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    cxCloseBtn = new QPushButton(QString(closeDelaySeconds, bullet), this);
    cxCloseBtn->setEnabled(false);
    connect(cxCloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Memo);
    layout->addLayout(centredButtonRow(cxCloseBtn));

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMessageListViewer::Timer1Timer);

    timeOpen = m_clock();
    if (msgMode > 0)
        enableClosing();
    else
        Timer1->start();
}

void TMessageListViewer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // The countdown restarts from the new clock's current time.
    timeOpen = m_clock();
}

void TMessageListViewer::prepareMessages(const TMessageList &ML)
{
    Memo->clear();
    QStringList lines;
    for (const TMessage &m : ML)
        lines << m.msgDateOf.toString(QStringLiteral("dd.MM.yyyy")) << QString(14, QLatin1Char('-')) << m.msgText
              << QString() << QString();
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TMessageListViewer::Timer1Timer()
{
    const qint64 elapsed = timeOpen.secsTo(m_clock());
    if (elapsed >= closeDelaySeconds) {
        enableClosing();
        return;
    }
    // Example: 2.5 s elapsed gives secsTo 2, so 6 bullets show. A clock that is behind timeOpen
    // gives a negative value, which is clamped to 0, so 8 bullets show.
    const QString caption(int(closeDelaySeconds - qMax<qint64>(elapsed, 0)), bullet);
    // Skips resetting the same caption on every 100 ms tick.
    if (cxCloseBtn->text() != caption)
        cxCloseBtn->setText(caption);
}

void TMessageListViewer::enableClosing()
{
    cxCloseBtn->setText(closeCaption);
    cxCloseBtn->setEnabled(true);
    Timer1->stop();
}

void TMessageListViewer::done(int result)
{
    // Esc, the button and any close request end here: refused until the button is enabled.
    if (cxCloseBtn->isEnabled())
        QDialog::done(result);
}

void TMessageListViewer::closeEvent(QCloseEvent *event)
{
    if (cxCloseBtn->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}
