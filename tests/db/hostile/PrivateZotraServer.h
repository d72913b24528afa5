#pragma once
#include "ZotraTestServer.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A transport server of one test suite's own, in a temporary folder: what the suite does to it
// (replaced procedures, a killed server, hostile calls) never reaches the shared test server.
class PrivateZotraServer
{
public:
    QString path() const { return m_dir.filePath(QStringLiteral("z")); }
    const QMap<QString, QString> &env() const { return m_env; }

    // Starts the server (loading the data afresh when asked) and reads its env file.
    void start(bool fresh)
    {
        ASSERT_TRUE(m_dir.isValid());
        QStringList args;
        if (fresh)
            args << QStringLiteral("--fresh");
        QProcess start;
        start.start(script("start"), args << path());
        ASSERT_TRUE(start.waitForFinished(120000) && start.exitCode() == 0) << start.readAllStandardError().toStdString();
        m_env = ZotraTestServer::env(path() + QStringLiteral("/zotra.env"));
    }
    void stop() { QProcess::execute(script("stop"), {path()}); }
    // Runs an SQL script as the administrator (zotra/admin).
    void runScript(const QString &sql) const
    {
        QProcess p;
        p.start(script("admin"), {path()});
        ASSERT_TRUE(p.waitForStarted());
        p.write(sql.toUtf8());
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    }

private:
    static QString script(const char *name) { return QStringLiteral(VORLENT_SOURCE_DIR "/zotra/") + QLatin1String(name); }

    QTemporaryDir m_dir;
    QMap<QString, QString> m_env;
};

// A test suite on a private server of its own, started once for the suite by its first test (a
// server that does not start fails that test: failing in SetUpTestSuite would only skip them).
class PrivateServerSuite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!server) {
            server = new PrivateZotraServer();
            server->start(true);
        }
        ASSERT_FALSE(server->env().isEmpty()) << "the private server did not start";
    }
    static void TearDownTestSuite()
    {
        if (server)
            server->stop();
        delete server;
        server = nullptr;
    }

    static inline PrivateZotraServer *server = nullptr;
};
