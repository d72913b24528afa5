#pragma once
#include <QString>
#include <QStringList>

// A settings file with the semantics users of the Windows version rely on:
// section and key names compare without letter case, a value is the rest of the
// line after "=", integers read as decimal or "$"/"0x" hexadecimal (default on
// anything else), and a write keeps unknown keys, comments and order. The file is
// read whole on construction and replaced atomically by save().
class IniFile
{
public:
    explicit IniFile(const QString &path);
    // A file of that content, as if read from path (save() writes to path).
    IniFile(const QString &path, const QByteArray &content);

    QString path() const { return m_path; }

    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Writes the file (temporary file, then rename), readable and writable by its owner only.
    // False with a reason on failure.
    bool save(QString *error = nullptr) const;

    // Integer parsing as the settings file reads it: decimal, "$" or "0x" hex, else def.
    static int parseInteger(const QString &text, int def);

private:
    void load(QByteArray bytes);
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QStringList m_lines;
};
