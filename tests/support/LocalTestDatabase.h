#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// A fresh local customs-office database for one test: the schema of scripts/guarantee-db and
// the test's own rows, created embedded with isql-fb over a UTF8 connection. Once the test
// opened it, the file is the test process's (the embedded engine holds it): reach it through
// another connection of the process, not through isql.
class LocalTestDatabase
{
public:
    // rows: SQL statements (each ending with ";") run after the schema.
    explicit LocalTestDatabase(const QString &rows = QString())
    {
        // The embedded engine of a user other than root keeps its lock files in a folder of its own.
        if (geteuid() != 0 && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            const QString lock = QDir::tempPath() + QStringLiteral("/vorlent-firebird-lock-") + QString::number(geteuid());
            QDir().mkpath(lock);
            qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
        }
        m_path = m_dir.path() + QStringLiteral("/local.fdb");
        run(QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '") + m_path
            + QStringLiteral("' USER 'SYSDBA' PASSWORD 'masterkey' DEFAULT CHARACTER SET WIN1251;\n") + schema()
            + rows + QStringLiteral("\nCOMMIT;\n"));
    }

    const QString &path() const { return m_path; }
    // Names the database and its account in the session's setup record.
    template <class Setup>
    void nameIn(Setup &setup) const
    {
        setup.ptoDBPath = m_path;
        setup.ptoDBUser = QStringLiteral("SYSDBA");
        setup.ptoDBPassw = QStringLiteral("masterkey");
    }
    QString folder() const { return m_dir.path(); }

    // The demo's contracts, carriers and vehicles (scripts/guarantee-db/demo.sql).
    static QString demoRows() { return script(QStringLiteral("demo.sql")); }

private:
    static QString schema() { return script(QStringLiteral("schema.sql")); }
    static QString script(const QString &name)
    {
        QFile f(QStringLiteral(VORLENT_SOURCE_DIR "/scripts/guarantee-db/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }

    QString run(const QString &sql) const
    {
        const QString file = m_dir.path() + QStringLiteral("/run.sql");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sql.toUtf8());
        f.close();
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                               QStringLiteral("-b"), QStringLiteral("-i"), file});
        EXPECT_TRUE(isql.waitForFinished(60000));
        const QString out = QString::fromUtf8(isql.readAllStandardOutput());
        const QString err = QString::fromUtf8(isql.readAllStandardError());
        EXPECT_EQ(isql.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
        return out;
    }

    QTemporaryDir m_dir;
    QString m_path;
};
