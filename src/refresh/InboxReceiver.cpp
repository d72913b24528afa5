#include "InboxReceiver.h"

#include "platform/FaultStep.h"
#include "platform/FolderPath.h"
#include "platform/Log.h"
#include "platform/WholeFile.h"
#include "server/FileCalls.h"
#include "server/Session.h"

#include <exception>

std::optional<QString> inboxFileName(const QString &fileGuid, int fileId)
{
    if (fileGuid.isEmpty() || fileGuid == QLatin1String(".") || fileGuid == QLatin1String("..")
        || fileGuid.contains(QLatin1Char('/')) || fileGuid.contains(QLatin1Char('\\'))
        || fileGuid.contains(QChar(0)))
        return std::nullopt;
    return fileGuid + QLatin1Char('-') + QString::number(fileId) + QStringLiteral(".xml");
}

InboxAnswer takeInboxAnswer(const QList<InboxFile> &files, const std::function<NoticeFetch(int fileId)> &fetch,
                            const std::function<bool(const QString &name, const QByteArray &content)> &store)
{
    InboxAnswer answer;
    for (const InboxFile &f : files) {
        writeLog(QStringLiteral("Получение файла ") + QString::number(f.fileId));
        const std::optional<QString> name = inboxFileName(f.fileGuid, f.fileId);
        if (!name) {
            writeLog(QStringLiteral("ERROR: the file identifier of file ") + QString::number(f.fileId)
                     + QStringLiteral(" is not a plain file name; the file is skipped"));
            answer.acknowledgeUpTo = f.fileId;
            continue;
        }
        const NoticeFetch notice = fetch(f.fileId);
        if (notice.outcome == NoticeFetch::Failed || (notice.outcome == NoticeFetch::File && !store(*name, notice.content))) {
            answer.complete = false;
            return answer;
        }
        if (notice.outcome == NoticeFetch::File)
            ++answer.written;
        else
            writeLog(QStringLiteral("ERROR: the server gives no file ") + QString::number(f.fileId)
                     + QStringLiteral("; the file is skipped"));
        answer.acknowledgeUpTo = f.fileId;
    }
    return answer;
}

bool InboxReceiver::store(const QString &path, const QByteArray &content)
{
    QString error;
    if (!writeWholeFile(path, content, &error)) {
        writeLog(QStringLiteral("ERROR: ") + path + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

NoticeFetch InboxReceiver::fetch(int fileId)
{
    try {
        std::optional<QByteArray> content = FileCalls(m_session).getNoticeFile(fileId);
        return content ? NoticeFetch {NoticeFetch::File, std::move(*content)} : NoticeFetch {NoticeFetch::NoFile, {}};
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        return {NoticeFetch::Failed, {}};
    }
}

int InboxReceiver::receive(const QString &inboxFolder)
{
    const QString base = withTrailingSeparator(inboxFolder);
    int written = 0;
    int previousLast = 0;
    for (;;) {
        const QList<InboxFile> files = FileCalls(m_session).getUVfiles();
        if (files.isEmpty())
            break;
        const InboxAnswer answer = takeInboxAnswer(
            files, [this](int fileId) { return fetch(fileId); },
            [&](const QString &name, const QByteArray &content) {
                if (!store(base + name, content))
                    return false;
                if (m_stored)
                    m_stored(name);
                FaultStep::reached("notice-stored");
                return true;
            });
        written += answer.written;
        if (answer.acknowledgeUpTo > 0) {
            writeLog(QStringLiteral("Обновление списка полученных файлов"));
            FileCalls(m_session).setUVfiles(answer.acknowledgeUpTo);
        }
        if (!answer.complete)
            break;   // the rest comes with the next refresh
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
