/*
 * Opens a Firebird connection under a name unique within the process, keeps it inside a
 * transaction from opening until destruction, and turns driver errors into messages for the user.
 * The constructor registers the connection, opens it and starts a transaction; on failure it
 * removes the registration before it throws. The destructor rolls back whatever is still
 * uncommitted. commitRetaining and rollbackRetaining end the current transaction and begin a new
 * one at once.
 */
#include "LocalDatabase.h"

#include "LocalDatabaseError.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {

// Each LocalDatabase takes the next number for its connection name, so two instances never share a
// named connection, even when constructed on different threads.
QAtomicInt connectionCounter;

// The lower-cased driver text is tested group by group, and the first group with a hit wins. For
// example, any text containing "password" gets the account reason. Text that matches no group is
// passed on trimmed.
QString reasonOf(const QString &driverText)
{
    const QString t = driverText.toLower();
    const auto has = [&](const char *s) { return t.contains(QLatin1String(s)); };
    if (has("not a valid database") || has("unsupported on-disk structure") || has("wrong ods")
        || has("file is not a database") || has("bad database"))
        return QStringLiteral("файл не является базой данных Firebird");
    if (has("user name and password") || has("password"))
        return QStringLiteral("неверное имя пользователя или пароль");
    if (has("network request") || has("connection refused") || has("connection rejected")
        || has("failed to establish") || has("unknown host"))
        return QStringLiteral("сервер базы данных недоступен");
    if (has("no such file") || has("i/o error") || has("error while trying to open file")
        || has("cannot find") || has("not found"))
        return QStringLiteral("файл базы данных не найден");
    return driverText.trimmed();
}

} // namespace

LocalDatabase::LocalDatabase(const QString &path, const QString &user, const QString &password)
    : m_name(QStringLiteral("vorlent-local-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    if (path.trimmed().isEmpty())
        throw LocalDatabaseError(QStringLiteral("В настройках не задан путь к локальной базе данных ПТО (PTODBPath)."));
    // The QSqlDatabase handle lives in an inner scope so that it is gone before removeDatabase is
    // called, which Qt requires: while a handle still exists the connection counts as in use.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        if (!db.isValid()) {
            failure = QStringLiteral("Не удалось открыть локальную базу данных ПТО: нет драйвера Firebird (QIBASE).");
        } else {
            db.setDatabaseName(path);
            db.setUserName(user);
            db.setPassword(password);
            if (!db.open() || !db.transaction())
                failure = openFailureText(path, db.lastError().text());
        }
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_name);
        throw LocalDatabaseError(failure);
    }
}

LocalDatabase::~LocalDatabase()
{
    {
        // false looks the connection up without opening it.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            db.rollback(); // nothing a dialog chose is written
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase LocalDatabase::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

QString LocalDatabase::openFailureText(const QString &path, const QString &driverText)
{
    return QStringLiteral("Не удалось открыть локальную базу данных ПТО «%1»: %2.").arg(path, reasonOf(driverText));
}

void commitRetaining(QSqlDatabase &db)
{
    // If the commit fails, no new transaction is started and the commit's error text is thrown.
    if (!db.commit() || !db.transaction())
        throw LocalDatabaseError(db.lastError().text());
}

void rollbackRetaining(QSqlDatabase &db)
{
    if (!db.rollback() || !db.transaction())
        throw LocalDatabaseError(db.lastError().text());
}
