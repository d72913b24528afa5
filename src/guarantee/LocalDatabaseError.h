#pragma once
#include <QString>
#include <stdexcept>

// An error of the local customs-office database: it cannot be opened, or a statement or a
// transaction was refused. The text is meant for the user and is carried as UTF-8.
class LocalDatabaseError : public std::runtime_error
{
public:
    explicit LocalDatabaseError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
