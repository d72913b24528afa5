#pragma once
// The per-user places a test run would otherwise share with the person running it: the runtime
// folder (the folder lock), the temporary folder (the single-instance socket), settings, data
// (certificate stores, soft tokens, the log) and the desktop keyring. Made private for the whole
// test process before anything starts, so that the programs a test starts inherit them and a
// Vorlent or an agent the developer keeps open is neither seen nor touched.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

class PrivateUserFolders
{
public:
    PrivateUserFolders()
    {
        if (!m_root.isValid()) {
            std::fprintf(stderr, "cannot make the test's private user folders: %s\n",
                         qPrintable(m_root.errorString()));
            std::exit(1);
        }
        use("XDG_RUNTIME_DIR", "runtime");
        use("XDG_CONFIG_HOME", "config");
        use("XDG_DATA_HOME", "data");
        use("XDG_CACHE_HOME", "cache");
        use("TMPDIR", "tmp");
        // Their defaults lie under the private data folder; a test that needs others sets them.
        unsetenv("VORLENT_TOKENS");
        unsetenv("VORLENT_CERTIFICATES");
        // The client keeps the remembered password in the desktop keyring when it reaches one.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    void use(const char *variable, const char *folder)
    {
        const QString path = m_root.filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        // Qt refuses a runtime folder that others may enter.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(variable, QFile::encodeName(path).constData(), 1);
    }

    QTemporaryDir m_root;
};
