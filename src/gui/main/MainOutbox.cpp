// "Исходящие": the status bar pane of the outbox files that wait, and their window.
#include "gui/main/MainWindow.h"
#include "gui/main/WindowSending.h"

#include "gui/submission/OutboxWindow.h"
#include "platform/RefreshPause.h"

#include <QLabel>

void MainWindow::updateOutboxPane()
{
    const QString folder = refreshCycle().outboxFolder();
    const OutboxLedger &ledger = m_sending->outboxLedger();
    const qsizetype waiting = folder.isEmpty() ? 0 : ledger.waitingCount(folder);
    m_outboxPane->setVisible(waiting > 0);
    if (waiting == 0)
        return;
    QString text = QStringLiteral("Исходящие: %1").arg(waiting);
    const RetryBackoff &retry = ledger.retry();
    if (retry.inOutage())
        text += QStringLiteral(" (нет связи с сервером, следующая попытка в %1)")
                    .arg(retry.nextAttempt().toString(QStringLiteral("hh:mm:ss")));
    if (m_outboxPane->text() != text)
        m_outboxPane->setText(text);
}

void MainWindow::openOutboxWindow()
{
    // A modal piece of work: the cycle pauses while it is open, and resumes as it was.
    {
        const RefreshPause pause(*m_tickTimer);
        OutboxWindow window(this, m_sending->outboxLedger(), refreshCycle().outboxFolder(),
                            [this](const QString &path) { m_sending->sendPicked(path); });
        window.exec();
    }
    updateOutboxPane();
}
