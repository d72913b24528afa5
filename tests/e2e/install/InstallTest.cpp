// cmake --install into a temporary prefix and cpack's .deb, looked at as a user's machine sees them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Outcome
{
    int exitCode = -1;
    QString out, err;
};

Outcome run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
            int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome o;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return o;
    }
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Width and height of a PNG from its header.
QSize pngSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG"))
        return {};
    const auto be = [&](int at) {
        return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) | uchar(head[at + 3]);
    };
    return QSize(be(16), be(20));
}

const QStringList programs = {"vorlent", "vorlent-agent", "vorlent-doc", "vorlent-settings"};
const QStringList components = {"libstbcrypt.so", "libenigmack.so", "libcryptoxml.so"};

} // namespace

TEST(Install, InstalledTreeStartsAndFindsItsSigningComponents)
{
    QTemporaryDir prefix, work;
    const Outcome install = run("cmake", {"--install", VORLENT_BINARY_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    const QDir root(prefix.path());

    for (const QString &program : programs) {
        const QString path = root.filePath("bin/" + program);
        ASSERT_TRUE(QFileInfo(path).isExecutable()) << program.toStdString();
        for (const char *option : {"--help", "--version"}) {
            const Outcome o = run(path, {option}, QProcessEnvironment::systemEnvironment(), 30000);
            EXPECT_EQ(o.exitCode, 0) << program.toStdString() << option;
            EXPECT_FALSE(o.out.isEmpty()) << program.toStdString() << option;
        }
    }
    // The components live in lib/vorlent only, not beside the programs.
    for (const QString &component : components) {
        EXPECT_TRUE(QFile::exists(root.filePath("lib/vorlent/" + component))) << component.toStdString();
        EXPECT_FALSE(QFile::exists(root.filePath("bin/" + component))) << component.toStdString();
    }

    // Desktop entry, icon, metadata, user unit.
    const QString desktop = readText(root.filePath("share/applications/vorlent.desktop"));
    EXPECT_TRUE(desktop.contains("\nExec=vorlent\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=vorlent\n"));
    EXPECT_TRUE(desktop.contains("\nType=Application\n"));
    EXPECT_TRUE(readText(root.filePath("share/icons/hicolor/scalable/apps/vorlent.svg")).contains("<svg"));
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_EQ(pngSize(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/vorlent.png").arg(size))),
                  QSize(size, size))
            << size;
    const QString metainfo = readText(root.filePath("share/metainfo/vorlent.metainfo.xml"));
    EXPECT_TRUE(metainfo.contains("<launchable type=\"desktop-id\">vorlent.desktop</launchable>"));
    EXPECT_TRUE(readText(root.filePath("lib/systemd/user/vorlent-agent.service"))
                    .contains("\nExecStart=" + root.filePath("bin/vorlent-agent") + " run\n"));

    // The installed signing path: a document signed through the signed-XML server, which the
    // installed program finds in lib/vorlent.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORLENT_TOKENS", work.filePath("tokens"));
    env.insert("XDG_RUNTIME_DIR", work.path());
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.remove("VORLENT_CRYPTOXML_PATH");
    const QString doc = root.filePath("bin/vorlent-doc");
    Outcome o = run(doc, {"make-token", "2900000000000555", "--unp", "190000001"}, env);
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QString archive = work.filePath("upload.zip");
    o = run(doc, {"pack", VORLENT_FIXTURES "/submission/uvd.xml", archive, "--key", "2900000000000555", "--signer", "server"}, env);
    EXPECT_EQ(o.exitCode, 0) << o.out.toStdString() << o.err.toStdString();
    EXPECT_GT(QFileInfo(archive).size(), 0);

    // The installed client starts (its login dialog waits for the user) and stays up.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(root.filePath("bin/vorlent"), {"-D", "-I", work.filePath("vorlent.INI")});
    ASSERT_TRUE(client.waitForStarted());
    EXPECT_FALSE(client.waitForFinished(3000)) << client.readAllStandardError().toStdString();
    client.kill();
    client.waitForFinished();
}

TEST(Install, DebianPackageHasTheProgramsAndDebian12Dependencies)
{
    QTemporaryDir out;
    const Outcome pack = run("cpack", {"--config", VORLENT_BINARY_DIR "/CPackConfig.cmake", "-G", "DEB", "-B", out.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out.toStdString() << pack.err.toStdString();
    const QString deb = out.filePath("vorlent_3.1.10_amd64.deb");
    ASSERT_TRUE(QFile::exists(deb)) << QDir(out.path()).entryList().join(' ').toStdString();

    const Outcome control = run("dpkg-deb", {"-f", deb});
    ASSERT_EQ(control.exitCode, 0);
    EXPECT_TRUE(control.out.contains("\nPackage: vorlent\n") || control.out.startsWith("Package: vorlent\n"));
    EXPECT_TRUE(control.out.contains("\nVersion: 3.1.10\n"));
    EXPECT_TRUE(control.out.contains("Architecture: amd64"));
    const QString depends = control.out.section("Depends: ", 1).section('\n', 0, 0);
    for (const char *package : {"libqt6widgets6", "libqt6dbus6", "libqt6network6", "qt6-translations-l10n",
                                "libmariadb3", "libxmlsec1-openssl", "libzip4", "libxml2", "libssl3"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package;

    const Outcome contents = run("dpkg-deb", {"-c", deb});
    for (const char *path : {"./usr/bin/vorlent", "./usr/bin/vorlent-agent", "./usr/lib/vorlent/libstbcrypt.so",
                             "./usr/share/applications/vorlent.desktop", "./usr/share/metainfo/vorlent.metainfo.xml",
                             "./usr/share/icons/hicolor/scalable/apps/vorlent.svg",
                             "./usr/lib/systemd/user/vorlent-agent.service"})
        EXPECT_TRUE(contents.out.contains(QLatin1String(path) + '\n')) << path;
}
