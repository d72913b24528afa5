#pragma once
#include <QSqlDatabase>
#include <QString>

// The connection to the local customs-office database (Firebird). A plain path opens the file
// with the embedded engine, "host:path" goes to a Firebird server. The connection keeps one
// transaction open for its whole life, as every record and search of a dialog shares it;
// nothing is committed unless a record is saved and committed.
class LocalDatabase
{
public:
    // Opens the database; throws LocalDatabaseError with one message for the user when it
    // cannot be opened (no path, missing file, wrong account, server down, not a database).
    LocalDatabase(const QString &path, const QString &user, const QString &password);
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase &) = delete;
    LocalDatabase &operator=(const LocalDatabase &) = delete;

    QSqlDatabase connection() const;

    // The user's message for a database that could not be opened, from the driver's text.
    static QString openFailureText(const QString &path, const QString &driverText);

private:
    QString m_name;
};

// Commit or roll back the connection's transaction and start the next one, so that the
// connection stays in a transaction; a refusal throws LocalDatabaseError.
void commitRetaining(QSqlDatabase &db);
void rollbackRetaining(QSqlDatabase &db);
