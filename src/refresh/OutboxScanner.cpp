#include "OutboxScanner.h"

#include "platform/FolderPath.h"

#include <QFile>
#include <QStringTokenizer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// "*.xml", letter case ignored. Names are UTF-8, whose bytes below 0x80 are ASCII characters
// only, so the last four bytes decide as the decoded name would.
bool hasXmlSuffix(QByteArrayView name)
{
    const qsizetype n = name.size();
    return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'x' && (name[n - 2] | 0x20) == 'm'
        && (name[n - 1] | 0x20) == 'l';
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A folder, or a link to one, is no file; anything else (a link to a file, a broken link, a
// special file) is, as QDir::Files | QDir::System count them. Only links and entries of a
// file system that does not tell the kind are looked at more closely.
bool isFolder(DIR *dir, const dirent &e)
{
    if (e.d_type == DT_DIR)
        return true;
    if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    return fstatat(dirfd(dir), e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void OutboxScanner::updateRejected(const QString &base, const QString &rejectedFiles)
{
    // The host hands the same shared text from tick to tick until it changes: the same data
    // is the same list, without comparing its thousands of paths at every tick.
    const bool sameText = (rejectedFiles.constData() == m_rejectedText.constData()
                           && rejectedFiles.size() == m_rejectedText.size())
        || rejectedFiles == m_rejectedText;
    if (sameText && base == m_rejectedBase)
        return;
    m_rejectedText = rejectedFiles;
    m_rejectedBase = base;
    m_rejectedAscii.clear();
    m_rejectedAscii.reserve(rejectedFiles.count(QLatin1Char(';')));
    // The ASCII names are kept as views into one copy of the list, not a string each.
    m_rejectedLatin1 = rejectedFiles.toLatin1();
    m_rejectedOthers.clear();
    // Whole entries are compared: a path that merely ends another rejected path
    // ("/out/a.xml" inside ";/old/out/a.xml") is still offered. Entries of other folders
    // can hide nothing here.
    for (const QStringView entry : qTokenize(rejectedFiles, QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!entry.startsWith(base))
            continue;
        const QStringView name = entry.mid(base.size());
        if (name.contains(QLatin1Char('/')))
            continue;
        if (isAscii(name))
            m_rejectedAscii.insert(QByteArray::fromRawData(
                m_rejectedLatin1.constData() + (name.data() - rejectedFiles.constData()), name.size()));
        else
            m_rejectedOthers.insert(name.toString());
    }
}

QStringList OutboxScanner::candidates(const QString &folder, const QString &rejectedFiles)
{
    const QString base = withTrailingSeparator(folder);
    updateRejected(base, rejectedFiles);
    QStringList result;
    // The names are read as they are (no file information per entry, which the folder's
    // thousands of rejected files would pay for at every tick); only the few left are sorted.
    DIR *dir = opendir(QFile::encodeName(base).constData());
    if (!dir)
        return result;
    while (const dirent *e = readdir(dir)) {
        const QByteArrayView bytes(e->d_name, qsizetype(std::strlen(e->d_name)));
        if (!hasXmlSuffix(bytes))
            continue;
        // An ASCII name is its bytes; any other is compared as the folder's name decodes.
        QString name;
        if (isAscii(bytes)) {
            if (m_rejectedAscii.contains(QByteArray::fromRawData(bytes.data(), bytes.size())))
                continue;
            name = QString::fromLatin1(bytes);
        } else {
            name = QFile::decodeName(bytes.toByteArray());
            if (m_rejectedOthers.contains(name))
                continue;
        }
        if (!isFolder(dir, *e))
            result.append(base + name);
    }
    closedir(dir);
    std::sort(result.begin(), result.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return result;
}
