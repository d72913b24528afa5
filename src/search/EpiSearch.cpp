/*
 * Implements the preliminary-information search. The rules turn a server row into the sender text,
 * proposed file name and messages. EpiSearch pauses the refresh timer, asks for the number and
 * queries the server. It then asks where to save the first match and writes the unpacked first
 * entry of its archive, showing the found message only after the write succeeded. Cancelling
 * either dialog ends the search silently, and save failures are thrown as DocumentError.
 */
#include "EpiSearch.h"

#include "SearchService.h"
#include "document/ZipArchive.h"
#include "document/DocumentError.h"
#include "platform/FolderPath.h"
#include "platform/RefreshPause.h"
#include "platform/WholeFile.h"

#include <QSaveFile>

namespace {

// Sender code and branch label as UTF-16 literals, so the table below can be constexpr.
struct Branch {
    const char16_t *code;
    const char16_t *label;
};

// The regional branches that send preliminary information.
constexpr Branch branches[] = {
    {u"BY000002", u"Велигорский филиал"},
    {u"BY000003", u"Дорваньский филиал"},
    {u"BY000004", u"Нарвельский филиал"},
    {u"BY000005", u"Листарский филиал"},
    {u"BY000006", u"Орвинский филиал"},
    {u"BY000007", u"Сеглинский филиал"},
};

// The first entry of the archive written whole, or nothing written at all.
void saveFirstEntry(const QByteArray &archive, const QString &path, qint64 maxSize)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A throw before
    // commit therefore leaves any existing file at the path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DocumentError(QStringLiteral("Не удалось создать файл %1: %2").arg(path, file.errorString()));
    // maxSize limits how much is unpacked; an archive with no entry is reported instead of saving
    // an empty file.
    if (!unzipFirstTo(archive, file, maxSize))
        throw DocumentError(QStringLiteral("Архив найденного ЭПИ не содержит файла; файл %1 не сохранен.").arg(path));
    if (!file.commit())
        throw DocumentError(writeFailedText(path, file.errorString()));
}

} // namespace

bool EpiSearchRules::canSearch(const QString &typed)
{
    // Exactly seven characters: six or eight leave the button disabled.
    return typed.size() == typedLength;
}

QString EpiSearchRules::branchLabel(const QString &senderCode)
{
    // Exact, case-sensitive match on the code. An unknown code gives an empty label, so senderText
    // is then just the name.
    for (const Branch &branch : branches)
        if (senderCode == QStringView(branch.code))
            return QStringLiteral(" (") + QString::fromUtf16(branch.label) + QLatin1Char(')');
    return QString();
}

QString EpiSearchRules::senderText(const EpiRow &row)
{
    return row.senderName + branchLabel(row.senderCode);
}

QString EpiSearchRules::proposedFileName(const EpiRow &row)
{
    // The suffix is appended after the folders are dropped, so the proposed name always ends in
    // "_PI.xml".
    return lastPathComponent(row.fileBase) + QStringLiteral("_PI.xml");
}

QString EpiSearchRules::foundMessage(const EpiRow &row)
{
    return QStringLiteral("Найден документ с УИНП: ") + row.number
           + QStringLiteral("\r\n\r\nФайл ЭПИ сохранен успешно\r\n\r\nОтправитель ЭПИ:\r\n") + senderText(row);
}

void EpiSearch::run()
{
    const RefreshPause pause(m_host.refreshTimer());
    search();
}

void EpiSearch::search()
{
    const std::optional<QString> typed = m_host.askNumber();
    if (!typed)
        return;
    // Runs under the service's busy cursor; server errors pass on to run's caller.
    const QList<EpiRow> found = m_calls.getEpiNew(*typed);
    if (found.isEmpty()) {
        m_host.displayMessage(EpiSearchRules::notFoundText, UserPrompts::Icon::Information);
        return;
    }
    const EpiRow &first = found.first(); // only the first match is offered
    const QString path = m_host.askSavePath(EpiSearchRules::proposedFileName(first));
    // An empty path means the save dialog was cancelled: nothing is written and no message is
    // shown.
    if (path.isEmpty())
        return;
    // If this throws, the found message below is never shown.
    saveFirstEntry(first.archive, path, m_calls.maxDocumentSize());
    m_host.displayMessage(EpiSearchRules::foundMessage(first), UserPrompts::Icon::Information);
}
