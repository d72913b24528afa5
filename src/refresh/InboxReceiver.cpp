#include "InboxReceiver.h"

#include "platform/FolderPath.h"
#include "platform/Log.h"
#include "platform/WholeFile.h"
#include "server/FileCalls.h"
#include "server/Session.h"


std::optional<QString> inboxFileName(const QString &fileGuid, int fileId)
{
    if (fileGuid.isEmpty() || fileGuid == QLatin1String(".") || fileGuid == QLatin1String("..")
        || fileGuid.contains(QLatin1Char('/')) || fileGuid.contains(QLatin1Char('\\'))
        || fileGuid.contains(QChar(0)))
        return std::nullopt;
    return fileGuid + QLatin1Char('-') + QString::number(fileId) + QStringLiteral(".xml");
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

int InboxReceiver::receive(const QString &inboxFolder)
{
    const QString base = withTrailingSeparator(inboxFolder);
    int written = 0;
    int previousLast = 0;
    for (;;) {
        const QList<InboxFile> files = FileCalls(m_session).getUVfiles();
        int last = 0;
        for (const InboxFile &f : files) {
            last = f.fileId;
            writeLog(QStringLiteral("Получение файла ") + QString::number(f.fileId));
            const std::optional<QString> name = inboxFileName(f.fileGuid, f.fileId);
            if (!name) {
                writeLog(QStringLiteral("ERROR: the file identifier of file ") + QString::number(f.fileId)
                         + QStringLiteral(" is not a plain file name; the file is skipped"));
                continue;
            }
            const std::optional<QByteArray> content = FileCalls(m_session).getFile(f.fileId, false);
            if (content && store(base + *name, *content)) {
                ++written;
                if (m_stored)
                    m_stored(*name);
            }
        }
        if (last <= 0)
            break;
        writeLog(QStringLiteral("Обновление списка полученных файлов"));
        FileCalls(m_session).setUVfiles(last);
        // A server that keeps answering with files already acknowledged would hold the
        // window in this loop for ever.
        if (last <= previousLast) {
            writeLog(QStringLiteral("ERROR: the server delivers acknowledged files again; download stopped"));
            break;
        }
        previousLast = last;
    }
    return written;
}
