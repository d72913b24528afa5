#pragma once
#include <QString>
#include <stdexcept>

// The one error the document model raises: a file that cannot be read, an archive that
// cannot be unpacked, XML that is not well-formed, a reader's conversion failure.
// The text is meant for the user (Russian) and is carried as UTF-8.
class DocumentError : public std::runtime_error
{
public:
    explicit DocumentError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
