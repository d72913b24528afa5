/*
 * Keeps a settings file as a list of text lines. load decodes and splits the bytes. Readers find
 * the first matching section line and then a key line under it, both without letter case. Writers
 * edit or insert single lines, so comments and unknown lines survive. save writes the list back
 * with CRLF endings, unless a read error emptied it.
 */
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// "[ Main ] x" is a section line named "Main": the name is the trimmed text between '[' and the
// first ']'.
bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Key of a "key=value" line; empty for comments and other lines.
QString keyOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    const int eq = t.indexOf(QLatin1Char('='));
    // "=x" (eq is 0) and a line without '=' give no key; "Key = v" gives "Key".
    return eq > 0 ? t.left(eq).trimmed() : QString();
}

// Takes everything after the first '=', so "a=b=c" reads "b=c". Only a matching pair of quotes is
// stripped.
QString valueOf(const QString &line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // A value written in quotes reads without them.
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        load(f.readAll());
        if (f.error() != QFileDevice::NoError)
            m_readError = f.errorString();
    } else if (const QFileInfo info(path); info.exists()) {
        m_readError = info.isDir()         ? QStringLiteral("это папка, а не файл")
                      : !info.isReadable() ? QStringLiteral("нет права на его чтение")
                                           : f.errorString();
    }
    // After any read failure the lines are dropped, so the file reads as empty and save refuses
    // it.
    if (!m_readError.isEmpty())
        m_lines.clear();
}

IniFile::IniFile(const QString &path, const QByteArray &content)
    : m_path(path)
{
    load(content);
}

void IniFile::load(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Files carried over from Windows are in windows-1251; ours are UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence switches the whole file to windows-1251, not just the bad bytes.
    if (utf8.hasError())
        text = QStringDecoder("windows-1251").decode(bytes);
    // Every byte decodes in windows-1251: what tells a file that is not text in either encoding
    // (UTF-16, binary, a byte windows-1251 leaves undefined) is a control character in it.
    for (QChar c : std::as_const(text)) {
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n') {
            m_readError = QStringLiteral("это не текст в кодировке UTF-8 или windows-1251 (в нем есть управляющий "
                                         "символ U+%1)")
                              .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return;
        }
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    // A final newline would otherwise leave an empty last line, which save would write as an extra
    // CRLF.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

// Only the first section of a name is found; a later one of the same name is never read or
// written.
int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Searches from the line after the header up to the next section line or the end; the first
// matching key wins.
int IniFile::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (keyOf(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    return k < 0 ? def : valueOf(m_lines[k]);
}

int IniFile::parseInteger(const QString &text, int def)
{
    // The sign comes before the prefix: "-$10" reads -16, "0x1F" reads 31, and "12a" reads def.
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return def;
    // Every remaining character must be a digit of the base, so "1 2" or "1.5" gives def.
    for (QChar c : t)
        if (!(base == 16 ? c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c) : c.isDigit()))
            return def;
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return def;
    if (base == 10) {
        const qlonglong v = negative ? -qlonglong(magnitude) : qlonglong(magnitude);
        // "-2147483648" passes, because its magnitude is 2^31 and its value fits. "2147483648"
        // fails the second test.
        if (magnitude > 2147483648ULL || v > 2147483647LL)
            return def;
        return int(v);
    }
    // Hexadecimal fills all 32 bits: "$FFFFFFFF" is -1, as colour constants need.
    if (magnitude > 0xFFFFFFFFULL)
        return def;
    // "$FFFFFFFF" is 4294967295 as quint32 and -1 as int.
    const int v = int(quint32(magnitude));
    return negative ? -v : v;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    return k < 0 ? def : parseInteger(valueOf(m_lines[k]), def);
}

// A value that is no integer reads as def. "0" is false and any other integer is true, so the text
// "true" yields def.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::canHold(const QString &text)
{
    for (QChar c : text)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return false;
    return true;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!canHold(section) || !canHold(key) || !canHold(value))
        return false;
    int s = findSection(section);
    // A missing section is appended at the end, after one blank line unless the last line is
    // already blank.
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + value);
        return true;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // The old key's spelling is kept but trimmed, so " Key = 1" written as "x" becomes
        // "Key=x".
        m_lines[k] = keyOf(m_lines[k]) + QLatin1Char('=') + value;
        return true;
    }
    // New keys go after the section's last key, before blank lines that separate sections.
    int insertAt = s + 1;
    // For "[a]", "x=1", "", "[b]", insertAt ends at 2. The new key goes after "x=1", and the blank
    // line stays before "[b]".
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    m_lines.insert(insertAt, key + QLatin1Char('=') + value);
    return true;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::save(QString *error) const
{
    // Saving would replace every setting the file holds with the few written in this run.
    if (!m_readError.isEmpty()) {
        if (error)
            *error = QStringLiteral("файл не был прочитан (%1), и он не перезаписывается").arg(m_readError);
        return false;
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray bytes;
    // Always written as UTF-8 with CRLF, whatever encoding the file was read in.
    for (const QString &line : m_lines)
        bytes += line.toUtf8() + "\r\n";
    f.write(bytes);
    // The file holds scrambled passwords: its owner's alone, whatever the umask or an older mode.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commit renames the temporary file over the target; on failure the existing file stays as it
    // was.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
