#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Writes the notices of one answer into the inbox folder so that each appears whole under its
// name and every file put in place is on disk before place() returns. The files are written to
// temporary files of the folder as they come; place() then flushes the folder's file system once
// (instead of one flush per file), renames the files into place in order and flushes the folder
// entry. A file seen under its name is whole, also after a crash; a file of the same name is
// replaced (keeping its permissions). Temporary files not placed are removed; a crash in the
// middle of an answer may leave one (hidden, ".<name>.<random>.part"), never a half notice.
class InboxWriter
{
public:
    explicit InboxWriter(const QString &folder);
    ~InboxWriter();
    InboxWriter(const InboxWriter &) = delete;
    InboxWriter &operator=(const InboxWriter &) = delete;

    // Writes the content to a temporary file for name; false and the error when that fails.
    bool stage(const QString &name, const QByteArray &content, QString *error);
    // Puts the staged files in place in the order they were staged and returns how many are in
    // place and on disk; error receives why the first one not placed was not.
    qsizetype place(QString *error);

private:
    struct Staged {
        QString name;
        QByteArray temporary;
        QByteArray target;
    };

    bool openFolder(QString *error);
    void discard(const QByteArray &temporary);
    bool moveIntoPlace(const Staged &file);

    QString m_folder;
    int m_folderFd = -1;
    QList<Staged> m_staged;
};
