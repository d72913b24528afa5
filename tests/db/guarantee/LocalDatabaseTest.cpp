/*
 * Tests opening the local database through LocalDatabase: a plain path attaches to the file in
 * embedded mode and reads Cyrillic text back intact. A missing file, a file that is no database,
 * an unreachable server and an empty path each become a LocalDatabaseError carrying one sentence
 * for the user. openFailureText turns raw Firebird server texts into the same sentences.
 */
#include "LocalTestDatabase.h"

#include "guarantee/LocalDatabase.h"
#include "guarantee/LocalDatabaseError.h"

#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>

namespace {

// Returns the message of the error the constructor throws, or an empty string if the open
// succeeded; a database that did open is closed when the try block ends.
QString openFailure(const QString &path, const QString &user = QStringLiteral("SYSDBA"),
                    const QString &password = QStringLiteral("masterkey"))
{
    try {
        LocalDatabase db(path, user, password);
    } catch (const LocalDatabaseError &e) {
        return e.message();
    }
    return {};
}

TEST(LocalDatabase, PlainPathOpensTheFileEmbeddedAndReadsCyrillic)
{
    LocalTestDatabase file(QStringLiteral("INSERT INTO T_GCONTRACTS (PCT_GUID, PCT_NOMER) VALUES ('C1', 'Дог-1');"));
    LocalDatabase db(file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT PCT_NOMER FROM T_GCONTRACTS")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Дог-1"));
}

TEST(LocalDatabase, EveryOpenFailureIsOneMessageForTheUser)
{
    LocalTestDatabase file;
    const QString notADatabase = file.folder() + QStringLiteral("/text.fdb");
    QFile text(notADatabase);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' make a file that exists but is not a Firebird database.
    text.write(QByteArray(8192, 'x'));
    text.close();
    // A port nobody listens on: take one and let it go.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {file.folder() + QStringLiteral("/missing.fdb"), QStringLiteral("файл базы данных не найден")},
        {notADatabase, QStringLiteral("файл не является базой данных Firebird")},
        {QStringLiteral("127.0.0.1/%1:").arg(port) + file.path(), QStringLiteral("сервер базы данных недоступен")},
    };
    for (const auto &c : cases) {
        // Each message quotes the path as given, inside «», then gives the reason and ends with a
        // full stop.
        EXPECT_EQ(openFailure(c.path),
                  QStringLiteral("Не удалось открыть локальную базу данных ПТО «") + c.path + QStringLiteral("»: ")
                      + c.reason + QLatin1Char('.'));
    }
    // An empty path gets a message of its own that names the PTODBPath setting instead of a path.
    EXPECT_EQ(openFailure(QString()),
              QStringLiteral("В настройках не задан путь к локальной базе данных ПТО (PTODBPath)."));
}

TEST(LocalDatabase, DriverTextsOfAServerAreNamedForTheUser)
{
    // What a Firebird server answers for a refused account and an unknown host.
    EXPECT_EQ(LocalDatabase::openFailureText(QStringLiteral("h:/db.fdb"),
                                             QStringLiteral("Your user name and password are not defined. Ask your "
                                                            "database administrator to set up a Firebird login.")),
              QStringLiteral("Не удалось открыть локальную базу данных ПТО «h:/db.fdb»: неверное имя пользователя или "
                             "пароль."));
    // A host that cannot be reached maps to the same reason as the closed local port above.
    EXPECT_EQ(LocalDatabase::openFailureText(QStringLiteral("h:/db.fdb"),
                                             QStringLiteral("Unable to complete network request to host \"h\".")),
              QStringLiteral("Не удалось открыть локальную базу данных ПТО «h:/db.fdb»: сервер базы данных недоступен."));
}

} // namespace
