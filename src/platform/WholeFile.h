#pragma once
#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Writes the file whole or not at all (a temporary file renamed over it); the error text when it fails.
inline bool writeWholeFile(const QString &path, const QByteArray &content, QString *error = nullptr)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// What the user is told when a file could not be written.
inline QString writeFailedText(const QString &path, const QString &error)
{
    return QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, error);
}
