/*
 * Downloads listed notices into the inbox folder, acknowledging only what is safely on disk.
 * inboxFileName turns a server identifier into a file name or rejects it. takeInboxAnswer walks
 * one listed answer through fetch, stage and one final place, and computes how far it may be
 * acknowledged. receive repeats list, write and acknowledge with a fresh InboxWriter per answer
 * until the list is empty, an answer ends early or the server repeats itself.
 */
#include "InboxReceiver.h"

#include "InboxWriter.h"
#include "platform/FaultStep.h"
#include "platform/Log.h"
#include "server/FileCalls.h"
#include "server/Session.h"

#include <exception>

std::optional<QString> inboxFileName(const QString &fileGuid, int fileId)
{
    // Any of these could name the folder itself, its parent or a path elsewhere, so the notice
    // gets no name.
    if (fileGuid.isEmpty() || fileGuid == QLatin1String(".") || fileGuid == QLatin1String("..")
        || fileGuid.contains(QLatin1Char('/')) || fileGuid.contains(QLatin1Char('\\'))
        || fileGuid.contains(QChar(0)))
        return std::nullopt;
    // Example: identifier "abc" and id 42 give "abc-42.xml".
    return fileGuid + QLatin1Char('-') + QString::number(fileId) + QStringLiteral(".xml");
}

InboxAnswer takeInboxAnswer(const QList<InboxFile> &files, const std::function<NoticeFetch(int fileId)> &fetch,
                            const std::function<bool(const QString &name, const QByteArray &content)> &stage,
                            const std::function<qsizetype()> &place)
{
    InboxAnswer answer;
    // For every file staged: the file id up to which the answer is done without it.
    QList<int> doneBefore;
    for (const InboxFile &f : files) {
        writeLog(QStringLiteral("Получение файла ") + QString::number(f.fileId));
        const std::optional<QString> name = inboxFileName(f.fileGuid, f.fileId);
        // A rejected name would be rejected again on every retry, so the notice is passed over and
        // still counts as done.
        if (!name) {
            writeLog(QStringLiteral("ERROR: the file identifier of file ") + QString::number(f.fileId)
                     + QStringLiteral(" is not a plain file name; the file is skipped"));
            answer.acknowledgeUpTo = f.fileId;
            continue;
        }
        const NoticeFetch notice = fetch(f.fileId);
        // Stopping here keeps acknowledgeUpTo at the last notice done, so the failed one and
        // everything after it are listed again next time.
        if (notice.outcome == NoticeFetch::Failed || (notice.outcome == NoticeFetch::File && !stage(*name, notice.content))) {
            answer.complete = false;
            break;
        }
        // The value recorded is the acknowledgement that stays valid if this file is never placed.
        if (notice.outcome == NoticeFetch::File)
            doneBefore.append(answer.acknowledgeUpTo);
        else
            writeLog(QStringLiteral("ERROR: the server gives no file ") + QString::number(f.fileId)
                     + QStringLiteral("; the file is skipped"));
        answer.acknowledgeUpTo = f.fileId;
    }
    if (doneBefore.isEmpty())
        return answer;
    const qsizetype placed = place();
    answer.written = int(placed);
    // Example: ids 10, 11 and 12 all staged give doneBefore [0, 10, 11]. If place returns 1, only
    // file 10 is on disk, so acknowledgement falls back to 10 and the answer is incomplete. With
    // 11 as NoFile, doneBefore is [0, 11], and placing one file acknowledges up to 11.
    if (placed < doneBefore.size()) {
        answer.acknowledgeUpTo = doneBefore[placed];
        answer.complete = false;
    }
    return answer;
}

NoticeFetch InboxReceiver::fetch(int fileId)
{
    // Any std::exception from the call becomes Failed, so takeInboxAnswer stops there and the
    // notice is retried instead of skipped.
    try {
        std::optional<QByteArray> content = FileCalls(m_session).getFile(fileId, false);
        return content ? NoticeFetch {NoticeFetch::File, std::move(*content)} : NoticeFetch {NoticeFetch::NoFile, {}};
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        return {NoticeFetch::Failed, {}};
    }
}

int InboxReceiver::receive(const QString &inboxFolder)
{
    int written = 0;
    // Starts at 0, so the check below stops the loop when a later answer ends at or before the id
    // the previous one was acknowledged to.
    int previousLast = 0;
    for (;;) {
        const QList<InboxFile> files = FileCalls(m_session).getUVfiles();
        if (files.isEmpty())
            break;
        // A new writer per answer; when it is destroyed at the end of the iteration, it removes
        // any temporary files this answer left unplaced.
        InboxWriter writer(inboxFolder);
        // Filled in the order the writer stages, so staged[i] names the i-th file that place() put
        // on disk.
        QStringList staged;
        const InboxAnswer answer = takeInboxAnswer(
            files, [this](int fileId) { return fetch(fileId); },
            [&](const QString &name, const QByteArray &content) {
                QString error;
                if (!writer.stage(name, content, &error)) {
                    writeLog(QStringLiteral("ERROR: ") + error);
                    return false;
                }
                staged.append(name);
                return true;
            },
            [&] {
                QString error;
                const qsizetype placed = writer.place(&error);
                if (placed < staged.size())
                    writeLog(QStringLiteral("ERROR: ") + error);
                for (qsizetype i = 0; i < placed; ++i) {
                    // Runs only after place(), so the handler never hears of a file whose answer
                    // is not yet flushed to disk.
                    if (m_stored)
                        m_stored(staged[i]);
                    FaultStep::reached("notice-stored");
                }
                return placed;
            });
        written += answer.written;
        if (answer.acknowledgeUpTo > 0) {
            writeLog(QStringLiteral("Обновление списка полученных файлов"));
            FileCalls(m_session).setUVfiles(answer.acknowledgeUpTo);
        }
        if (!answer.complete)
            break; // the rest comes with the next refresh
        // A server that keeps answering with files already acknowledged would hold the
        // window in this loop for ever.
        if (answer.acknowledgeUpTo <= previousLast) {
            writeLog(QStringLiteral("ERROR: the server delivers acknowledged files again; download stopped"));
            break;
        }
        previousLast = answer.acknowledgeUpTo;
    }
    return written;
}
