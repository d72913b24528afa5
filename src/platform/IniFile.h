#pragma once
#include <QString>
#include <QStringList>

// A settings file with the semantics users of the Windows version rely on:
// section and key names compare without letter case, a value is the rest of the
// line after "=", integers read as decimal or "$"/"0x" hexadecimal (default on
// anything else), and a write keeps unknown keys, comments and order. The file is
// read whole on construction and replaced atomically by save(). A file that exists but could not
// be read is never saved over.
class IniFile
{
public:
    explicit IniFile(const QString &path);
    // A file of that content, as if read from path (save() writes to path).
    IniFile(const QString &path, const QByteArray &content);

    QString path() const { return m_path; }
    // Why the existing file could not be read: it could not be opened, or it is not text in
    // either encoding it is read in (UTF-8, else windows-1251): it holds a control character
    // other than tab, CR and LF (NUL in UTF-16 and binary files; 0x98, which windows-1251 leaves
    // undefined). Empty when it was read or does not exist; it then reads as empty.
    QString readError() const { return m_readError; }

    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Whether a text can be written as a section, key or value: a line break (CR, LF) or NUL
    // would end its line, and what follows would read back as other settings.
    static bool canHold(const QString &text);
    // False, and nothing written, when the section, key or value cannot be held.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    // Writes the file (temporary file, then rename), readable and writable by its owner only.
    // False with a reason on failure, and when the file existed but could not be read.
    bool save(QString *error = nullptr) const;

    // Integer parsing as the settings file reads it: decimal, "$" or "0x" hex, else def.
    static int parseInteger(const QString &text, int def);

private:
    void load(QByteArray bytes);
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    QString m_readError;
};
