// "Исходящие": the status bar pane of the outbox files that wait, and their window.
#include "gui/main/MainWindow.h"
#include "gui/main/TimerRestore.h"

#include "gui/submission/OutboxWindow.h"

#include <QLabel>

void MainWindow::updateOutboxPane()
{
    const QString folder = m_refreshCycle->outboxFolder();
    const qsizetype waiting = folder.isEmpty() ? 0 : m_sending.ledger.waitingCount(folder);
    outboxPane->setVisible(waiting > 0);
    if (waiting == 0)
        return;
    QString text = QStringLiteral("Исходящие: %1").arg(waiting);
    const RetryBackoff &retry = m_sending.ledger.retry();
    if (retry.inOutage())
        text += QStringLiteral(" (нет связи с сервером, следующая попытка в %1)")
                    .arg(retry.nextAttempt().toString(QStringLiteral("hh:mm:ss")));
    if (outboxPane->text() != text)
        outboxPane->setText(text);
}

void MainWindow::openOutboxWindow()
{
    // A modal piece of work: the cycle pauses while it is open, and resumes as it was.
    {
        const TimerRestore restore {refreshTimer, refreshTimer->isActive()};
        refreshTimer->stop();
        OutboxWindow window(this, m_sending.ledger, m_refreshCycle->outboxFolder(),
                            [this](const QString &path) { sendDocumentFile(path, false); });
        window.exec();
    }
    updateOutboxPane();
}
