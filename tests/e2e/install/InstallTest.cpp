// cmake --install into a temporary prefix and cpack's .deb, looked at as a user's machine sees them:
// every program runs from the prefix, with the build tree on no search path.
#include "AgentWorkspace.h"
#include "E2eSupport.h"
#include "server/SubmissionCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Waits up to timeoutMs, two minutes by default. On timeout the process is killed and a default
// Outcome with no captured output is returned; a crash gives exitCode -1, otherwise the program's
// own exit code. Output is read only after exit, as UTF-8.
Outcome run(const QString &program, const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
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
    // A file that cannot be opened gives an empty string, so content checks on it simply fail.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString unzipped(const QString &path)
{
    // gzip -dc writes the decompressed file to stdout; a failure leaves the text empty.
    return run("gzip", {"-dc", path}).out;
}

// Width and height of a PNG from its header.
QSize pngSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
    // so width sits at bytes 16–19 and height at 20–23; only the first four signature bytes are
    // compared.
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG"))
        return {};
    // Assembles a big-endian 32-bit value: bytes 00 00 01 00 at offset 16 give width 256.
    const auto be = [&](int at) {
        return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) | uchar(head[at + 3]);
    };
    return QSize(be(16), be(20));
}

// Each is checked for --help, --version and a manual page, and each except vorlent for a bash
// completion.
const QStringList programs = {"vorlent", "vorlent-agent", "vorlent-doc", "vorlent-settings"};
// Shared libraries expected under the component directory only.
const QStringList components = {"libstbcrypt.so", "libenigmack.so", "libcryptoxml.so"};
const QString buildTree = QStringLiteral(VORLENT_BINARY_DIR);
const QString componentDir = QStringLiteral(VORLENT_COMPONENT_DIR "/");

bool inBuildTree(const QString &path)
{
    // Compares cleaned absolute paths as strings, so relative entries and trailing slashes are
    // normalized first; an empty entry never counts as inside.
    return !path.isEmpty() && QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(QDir::cleanPath(buildTree));
}

// The prefix this process installed into, once; from then on the programs of the tests run from
// its bin, and the process (with every child) has the build tree on no search path.
QString installedPrefix()
{
    // Static, so the install happens once per test process and every test calling this shares the
    // prefix.
    static QTemporaryDir prefix;
    static bool installed = false;
    if (!installed) {
        // The flag is set before installing, so a failed install is reported once and later calls
        // return the same prefix without retrying.
        installed = true;
        const Outcome o = run("cmake", {"--install", buildTree, "--prefix", prefix.path()});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        // The prefix's bin goes first in PATH and every entry inside the build tree is dropped, so
        // this process and its children find the installed programs.
        QStringList path {prefix.filePath("bin")};
        for (const QString &dir : qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts))
            if (!inBuildTree(dir))
                path << dir;
        qputenv("PATH", path.join(':').toUtf8());
        // Clearing these keeps libraries, preloads, plugins and the component path from being
        // taken from elsewhere than the installed tree.
        for (const char *variable : {"LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH", "VORLENT_CRYPTOXML_PATH"})
            qunsetenv(variable);
        // programDir() is assigned through, so the e2e helpers start binaries from the prefix from
        // here on.
        e2e::programDir() = prefix.filePath("bin");
    }
    return prefix.path();
}

} // namespace

TEST(Install, InstalledTreeHasEverythingInPlaceAndNothingPointsIntoTheBuild)
{
    const QDir root(installedPrefix());
    for (const QString &program : programs) {
        const QString path = root.filePath("bin/" + program);
        ASSERT_TRUE(QFileInfo(path).isExecutable()) << program.toStdString();
        for (const char *option : {"--help", "--version"}) {
            const Outcome o = run(path, {option}, 30000);
            EXPECT_EQ(o.exitCode, 0) << program.toStdString() << option;
            EXPECT_FALSE(o.out.isEmpty()) << program.toStdString() << option;
        }
    }
    // The components live in their folder only, not beside the programs.
    for (const QString &component : components) {
        EXPECT_TRUE(QFile::exists(root.filePath(componentDir + component))) << component.toStdString();
        EXPECT_FALSE(QFile::exists(root.filePath("bin/" + component))) << component.toStdString();
    }
    // No run path of a program or component leads back into the build.
    QStringList installedFiles;
    for (const QString &program : programs)
        installedFiles << root.filePath("bin/" + program);
    for (const QString &component : components)
        installedFiles << root.filePath(componentDir + component);
    for (const QString &file : installedFiles) {
        // readelf -d prints the dynamic section, including any RPATH or RUNPATH; the build tree's
        // path must appear nowhere in it.
        const Outcome dynamic = run("readelf", {"-d", file});
        ASSERT_EQ(dynamic.exitCode, 0) << file.toStdString();
        EXPECT_FALSE(dynamic.out.contains(buildTree)) << file.toStdString() << dynamic.out.toStdString();
    }

    // Desktop entry and metadata under the reverse-DNS id, both as their checkers want them.
    const QString desktopFile = root.filePath("share/applications/org.example.Vorlent.desktop");
    const QString metainfoFile = root.filePath("share/metainfo/org.example.Vorlent.metainfo.xml");
    const QString desktop = readText(desktopFile);
    // Surrounding newlines make each key match a whole line rather than part of a longer value.
    EXPECT_TRUE(desktop.contains("\nExec=vorlent\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=vorlent\n"));
    EXPECT_TRUE(desktop.contains("\nType=Application\n"));
    EXPECT_TRUE(desktop.contains("\nCategories=Office;\n"));
    const QString metainfo = readText(metainfoFile);
    EXPECT_TRUE(metainfo.contains("<id>org.example.Vorlent</id>"));
    EXPECT_TRUE(metainfo.contains("<launchable type=\"desktop-id\">org.example.Vorlent.desktop</launchable>"));
    const Outcome desktopCheck = run("desktop-file-validate", {desktopFile});
    EXPECT_EQ(desktopCheck.exitCode, 0) << desktopCheck.out.toStdString() << desktopCheck.err.toStdString();
    // desktop-file-validate must print nothing at all, not merely exit 0.
    EXPECT_EQ(desktopCheck.out + desktopCheck.err, QString()) << "hints and warnings count as failures";
    const Outcome metainfoCheck = run("appstreamcli", {"validate", "--no-net", metainfoFile});
    EXPECT_EQ(metainfoCheck.exitCode, 0) << metainfoCheck.out.toStdString() << metainfoCheck.err.toStdString();
    // appstreamcli reports issues as lines beginning E:, W: or I:; any such line fails the test
    // even with exit code 0.
    EXPECT_FALSE(QRegularExpression("^[EWI]: ", QRegularExpression::MultilineOption).match(metainfoCheck.out).hasMatch())
        << metainfoCheck.out.toStdString();

    EXPECT_TRUE(readText(root.filePath("share/icons/hicolor/scalable/apps/vorlent.svg")).contains("<svg"));
    // Each hicolor size directory must hold a PNG whose header states exactly that size; a missing
    // or non-PNG file gives an empty QSize and fails.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_EQ(pngSize(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/vorlent.png").arg(size))),
                  QSize(size, size))
            << size;
    // The user unit must start the agent through its absolute installed path with the run
    // argument.
    EXPECT_TRUE(readText(root.filePath("lib/systemd/user/vorlent-agent.service"))
                    .contains("\nExecStart=" + root.filePath("bin/vorlent-agent") + " run\n"));
    EXPECT_TRUE(readText(root.filePath("share/doc/vorlent/copyright"))
                    .startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    // The first changelog entry must name the build's version.
    EXPECT_TRUE(unzipped(root.filePath("share/doc/vorlent/changelog.gz")).startsWith("vorlent (" VORLENT_VERSION ") "));
}

// Each program's manual page says what its --help says; each command-line program's bash
// completion offers the options its --help names.
TEST(Install, ManualPagesAndCompletionsFollowTheHelp)
{
    const QDir root(installedPrefix());
    // Matches long options such as --key or --signer; --help and --version are removed since every
    // program is already checked for them.
    const QRegularExpression option("--[a-z][a-z-]*");
    const auto options = [&](const QString &text) {
        QSet<QString> found;
        for (const QRegularExpressionMatch &m : option.globalMatch(text))
            found << m.captured();
        found -= QSet<QString> {"--help", "--version"};
        return found;
    };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        const Outcome help = run(root.filePath("bin/" + program), {"--help"}, 30000);
        ASSERT_EQ(help.exitCode, 0);
        QString page = unzipped(root.filePath("share/man/man1/" + program + ".1.gz"));
        // The page header must carry the upper-cased program name and section 1.
        EXPECT_TRUE(page.startsWith(".TH " + program.toUpper() + " 1 ")) << page.left(80).toStdString();
        // Undoes groff escapes (\- as a hyphen, \e as a backslash, \& as a zero-width mark) so the
        // --help text can be found verbatim in the page.
        page.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "");
        EXPECT_TRUE(page.contains(help.out)) << page.toStdString();
        // man formats the page with warnings on; anything it writes to stderr fails the test.
        const Outcome man = run("man", {"--warnings", "-l", "-Tutf8", "-Z", root.filePath("share/man/man1/" + program + ".1.gz")});
        EXPECT_EQ(man.exitCode, 0);
        EXPECT_EQ(man.err, QString());

        if (program == "vorlent")
            continue;
        const QString completion = root.filePath("share/bash-completion/completions/" + program);
        // bash -n only parses the completion script, catching syntax errors without running it.
        EXPECT_EQ(run("bash", {"-n", completion}).exitCode, 0);
        // Compared as sets: the completion and --help must name the same long options, order and
        // repeats ignored.
        EXPECT_EQ(options(readText(completion)), options(help.out));
    }
}

// A user of the installed programs: vorlent-settings wrote the settings file (AgentWorkspace),
// an account on the run's private server, a soft token.
class InstalledPrograms : public AgentWorkspace
{
protected:
    // A workspace with its own key serial, the one the pack test passes as --key.
    InstalledPrograms() : AgentWorkspace(QStringLiteral("installed"), QStringLiteral("2900000000000555")) {}
    // Installs and rewrites PATH before the first test of the suite, so every tool the fixture
    // starts is the installed one.
    static void SetUpTestSuite() { installedPrefix(); }
};

TEST_F(InstalledPrograms, DocPacksWithEitherSignerFromTheInstalledComponents)
{
    for (const char *signer : {"library", "server"}) {
        SCOPED_TRACE(signer);
        const QString archive = work.filePath(QStringLiteral("%1.zip").arg(signer));
        // Packs the same fixture with each signer, each into its own archive in the workspace.
        const Outcome o = tool("vorlent-doc", {"pack", VORLENT_FIXTURES "/submission/uvd.xml", archive, "--key",
                                               "2900000000000555", "--signer", signer});
        EXPECT_EQ(o.exitCode, 0) << o.out.toStdString() << o.err.toStdString();
        EXPECT_GT(QFileInfo(archive).size(), 0);
    }
}

TEST_F(InstalledPrograms, AgentSendsToThePrivateServer)
{
    // The file name's first 36 characters are the GUID the server check below looks up.
    const QString file = document(work.path());
    const Outcome o = agent({"send", file});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains("Документ передан успешно.")) << o.out.toStdString();
    // A positive rqId shows the document reached the server, not only that the agent printed
    // success.
    EXPECT_GT(SubmissionCalls(session).checkFileGuid(QFileInfo(file).fileName().left(36)).rqId, 0);
}

TEST_F(InstalledPrograms, ClientOpensItsLoginDialog)
{
    if (!e2e::haveDisplay())
        GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
    // -I points the client at the workspace's settings file.
    e2e::Client client({"-d", "-I", ini});
    EXPECT_FALSE(e2e::waitForWindow(QStringLiteral("Vorlent - авторизация"), client.pid()).isEmpty());
    EXPECT_TRUE(client.running());
}

TEST(Install, DebianPackageHasTheProgramsAndDebian12Dependencies)
{
    QTemporaryDir out;
    // Builds the DEB package from the build tree's CPack configuration into a temporary directory.
    const Outcome pack = run("cpack", {"--config", VORLENT_BINARY_DIR "/CPackConfig.cmake", "-G", "DEB", "-B", out.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out.toStdString() << pack.err.toStdString();
    // The expected file name fixes package name, version and architecture; on a miss the directory
    // listing is printed.
    const QString deb = out.filePath("vorlent_3.1.10_amd64.deb");
    ASSERT_TRUE(QFile::exists(deb)) << QDir(out.path()).entryList().join(' ').toStdString();

    const Outcome control = run("dpkg-deb", {"-f", deb});
    ASSERT_EQ(control.exitCode, 0);
    // Package may be the very first control field, so both positions are accepted.
    EXPECT_TRUE(control.out.contains("\nPackage: vorlent\n") || control.out.startsWith("Package: vorlent\n"));
    EXPECT_TRUE(control.out.contains("\nVersion: 3.1.10\n"));
    EXPECT_TRUE(control.out.contains("Architecture: amd64"));
    // Takes the text after the first "Depends: " up to the end of that line.
    const QString depends = control.out.section("Depends: ", 1).section('\n', 0, 0);
    for (const char *package : {"libqt6widgets6", "libqt6dbus6", "libqt6network6", "qt6-translations-l10n",
                                "libmariadb3", "libxmlsec1-openssl", "libzip4", "libxml2", "libssl3"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package;

    const Outcome contents = run("dpkg-deb", {"-c", deb});
    // Each path is matched with its trailing newline, so a longer path sharing the same start does
    // not count.
    for (const char *path : {"./usr/bin/vorlent", "./usr/bin/vorlent-agent", "./usr/" VORLENT_COMPONENT_DIR "/libstbcrypt.so",
                             "./usr/share/applications/org.example.Vorlent.desktop",
                             "./usr/share/metainfo/org.example.Vorlent.metainfo.xml",
                             "./usr/share/icons/hicolor/scalable/apps/vorlent.svg",
                             "./usr/lib/systemd/user/vorlent-agent.service", "./usr/share/man/man1/vorlent-doc.1.gz",
                             "./usr/share/bash-completion/completions/vorlent-agent",
                             "./usr/share/doc/vorlent/copyright", "./usr/share/doc/vorlent/changelog.gz"})
        EXPECT_TRUE(contents.out.contains(QLatin1String(path) + '\n')) << path;
    // Debian's own checker: no error, no warning.
    const Outcome lintian = run("lintian", {"--fail-on", "error,warning", deb}, 300000);
    // lintian gets five minutes; its exit code and any line beginning E: or W: both fail the test.
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out.toStdString() << lintian.err.toStdString();
    EXPECT_FALSE(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption).match(lintian.out).hasMatch())
        << lintian.out.toStdString();
}
