/*
 * Each test gets its own server in a temporary folder, loaded afresh by zotra/start. ZOTRA_ENV
 * points at that server's env file, and zotra/demo-seed runs before the session logs in as demo;
 * TearDown restores ZOTRA_ENV and stops the server. The tests read the documents whose number
 * contains ДЕМО- page by page and check their notices and final statuses, a rerouting run, a pass
 * of zotra-sim and what a second seed run changes.
 */
#include "RecordingTimer.h"
// zotra/demo-seed on a private server loaded with the demo data: the demo user ends up with a
// document of every notice kind, made from real signed uploads, and nothing left for the
// demo's customs to reject.
#include "RecordingPrompts.h"
#include "ZotraTestServer.h"
#include "server/DocumentListCalls.h"
#include "SeedPlan.h"
#include "document/NodePath.h"
#include "server/FileCalls.h"
#include "submission/RevocationWorkflow.h"
#include "submission/RouteChoice.h"
#include "submission/SubmissionService.h"
#include "document/Document.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Source and build folders come from compile-time macros; the scripts are in the source tree and
// the programs in bin.
const QString source = QStringLiteral(VORLENT_SOURCE_DIR);
const QString bin = QStringLiteral(VORLENT_BINARY_DIR "/bin");

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// The child inherits this process's environment, with ZOTRA_ENV once SetUp has set it, plus
// VORLENT_TOKENS and minus VORLENT_CRYPTOXML_PATH. Output joins stdout and stderr, and a run that
// does not exit normally reports -1.
ProgramRun run(const QString &program, const QStringList &arguments, const QString &tokens)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORLENT_TOKENS"), tokens);
    env.remove(QStringLiteral("VORLENT_CRYPTOXML_PATH"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// What must be found in a notice of each kind: the XML element its viewer starts from, or for
// the two fixed-layout text notices a check of the record.
const QMap<int, QString> noticeElement = {
    {2, "s:Body/-DocumentRejectionNotice/-NoticeInfo/-RejectionReason/-ReasonCode"},
    {3, "s:Body/-DocumentAcceptanceNotice/-NoticeInfo/-AcceptanceNumber"},
    {5, "s:Body/-DocumentRegistrationNotice/-NoticeInfo/-RegistrationNumber"},
    {6, "s:Body/-DocumentRequirementNotice/-NoticeInfo/-RequirementText"},
    {7, "s:Body/-DocumentRefusalNotice/-NoticeInfo/-RefusalReason"},
    {8, "s:Body/-DocumentPermissionNotice/-NoticeInfo/-PermissionNumber"},
    {9, "s:Body/-Fault/-Reason/-Text"},
    {10, "s:Body/-DocumentMissingNotice/-NoticeInfo"},
    {11, "s:Body/-DocumentNonEntryNotice/-NoticeInfo"},
    {15, "s:Body/-DocumentReturnNotice/-NoticeInfo"},
    {17, "s:Body/-DocumentAbortNotice/-NoticeInfo"},
    {20, "s:Body/-DocumentCancellationNotice/-NoticeInfo/-CancelledNumber"},
    {27, "s:Body/-ReviewResultsNotice/-NoticeInfo/-AcceptanceNumber"},
    {28, "s:Body/-DocumentRequirementNotice/-NoticeInfo/-RequirementReason/-ReasonCode"},
    {73, "UINP"},
    {74, "Prttkl_er/Text_err"},
    {78, "cat:RefDocumentID"},
    {79, "GA_0/KOD_TO"},
    {80, "GC_0/KOD_TO"},
};
// Kinds 75 and 76 are read as windows-1251 text, not as XML.
const QList<int> textNotices = {75, 76};

struct SeededNotice {
    QString remark;
    int fileType = 0;
    QByteArray content;
};

} // namespace

// A private server with fresh demo data, seeded once for the test.
class DemoSeed : public ::testing::Test
{
protected:
    // ZOTRA_ENV is set before seed() so that demo-seed inherits it through systemEnvironment; the
    // old value is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        zotraDir = dir.filePath(QStringLiteral("zotra"));
        tokens = dir.filePath(QStringLiteral("tokens"));
        const ProgramRun started = run(source + "/zotra/start", {"--fresh", zotraDir}, tokens);
        ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
        envFile = zotraDir + "/zotra.env";
        previousEnv = qgetenv("ZOTRA_ENV");
        qputenv("ZOTRA_ENV", envFile.toUtf8());
        seeded = seed();
        ASSERT_EQ(seeded.exitCode, 0) << seeded.output.toStdString();
        session.connection.settings = ZotraTestServer::clientSettings();
        ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    }

    void TearDown() override
    {
        session.connection.disconnect();
        qputenv("ZOTRA_ENV", previousEnv);
        run(source + "/zotra/stop", {zotraDir}, tokens);
    }

    ProgramRun seed() { return run(source + "/zotra/demo-seed", {zotraDir, bin}, tokens); }

    // The current documents of the demo user whose number contains the text, all pages.
    QList<std::pair<int, QString>> documents(const QString &search, QList<int> *statuses = nullptr)
    {
        QList<std::pair<int, QString>> found;
        for (int skip = 0;; skip += 50) {
            const QList<DocumentRow> rows = DocumentListCalls(session).currentPage(search, skip);
            for (const DocumentRow &row : rows) {
                found.append({row.rqId, row.remark});
                if (statuses)
                    statuses->append(row.status);
            }
            if (rows.size() < 50)
                return found;
        }
    }

    // A file that cannot be fetched becomes empty content, which fails the isEmpty check in the
    // test.
    QList<SeededNotice> seededNotices()
    {
        QList<SeededNotice> notices;
        for (const auto &[rqId, remark] : documents(QStringLiteral("ДЕМО-"))) {
            FileCalls files(session);
            for (const FileRow &f : files.getFilesList(rqId, false)) {
                if (f.fileType == 0 || f.fileType == 23) // the upload and the revocation request
                    continue;
                const std::optional<QByteArray> content = files.getFile(f.fileId, false);
                notices.append({remark, f.fileType, content.value_or(QByteArray())});
            }
        }
        return notices;
    }

    QTemporaryDir dir;
    QString zotraDir, tokens, envFile;
    QByteArray previousEnv;
    ProgramRun seeded;
    Session session;
};

TEST_F(DemoSeed, DemoUserReceivesEveryNoticeKindAndEachReadsAsItsKind)
{
    const QList<SeededNotice> notices = seededNotices();
    QSet<int> kinds;
    bool borderRefusal = false, borderPermission = false;
    for (const SeededNotice &n : notices) {
        SCOPED_TRACE(QStringLiteral("%1, notice %2").arg(n.remark).arg(n.fileType).toStdString());
        kinds.insert(n.fileType);
        ASSERT_FALSE(n.content.isEmpty());
        // For kind 76 the remark's last digit decides the expected outcome: ДЕМО-ЭПИ-5 ends in 5
        // and must contain OTKAZ in its first 76 characters, while ДЕМО-ЭПИ-4 must not, which sets
        // both flags.
        if (textNotices.contains(n.fileType)) {
            const QString text = QStringDecoder("windows-1251").decode(n.content);
            // Positions 1-18: the unique number given at status 73.
            EXPECT_TRUE(text.left(18).trimmed().startsWith(QStringLiteral("112"))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
            if (n.fileType == 76) {
                const bool refusal = text.left(76).contains(QStringLiteral("OTKAZ"));
                (refusal ? borderRefusal : borderPermission) = true;
                EXPECT_EQ(refusal, n.remark.endsWith(u'5')) << text.toStdString();
            }
            continue;
        }
        ASSERT_TRUE(noticeElement.contains(n.fileType)) << "unexpected notice kind";
        XmlDocument xml;
        ASSERT_NO_THROW(xml = XmlDocument::parse(n.content)) << n.content.left(200).toStdString();
        EXPECT_TRUE(findNodeByPath(xml.documentElement(), noticeElement.value(n.fileType)))
            << noticeElement.value(n.fileType).toStdString() << "\n"
            << n.content.toStdString();
    }
    // Every key of noticeElement plus both text kinds, 21 kinds in all.
    for (int kind : {2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 17, 20, 27, 28, 73, 74, 75, 76, 78, 79, 80})
        EXPECT_TRUE(kinds.contains(kind)) << "no notice of kind " << kind;
    EXPECT_TRUE(borderRefusal);
    EXPECT_TRUE(borderPermission);
}

TEST_F(DemoSeed, EveryPlannedDocumentEndsItsRoadAndNothingIsLeftForCustoms)
{
    QList<int> statuses;
    const QList<std::pair<int, QString>> seededDocs = documents(QStringLiteral("ДЕМО-"), &statuses);
    // One listed document per entry of seedPlan, with nothing missing and nothing extra.
    ASSERT_EQ(seededDocs.size(), seedPlan().size());
    QMap<QString, int> statusOf;
    for (qsizetype i = 0; i < seededDocs.size(); ++i)
        statusOf.insert(seededDocs[i].second, statuses[i]);
    const struct {
        const char *remark;
        int status;
    } ends[] = {
        {"ДЕМО-ДТ-0", 8},
        {"ДЕМО-ДТ-1", 8},
        {"ДЕМО-ДТ-2", 6},
        {"ДЕМО-ДТ-3", 28},
        {"ДЕМО-ДТ-4", 7},
        {"ДЕМО-ДТ-5", 15},
        {"ДЕМО-ДТ-6", 17},
        {"ДЕМО-ДТ-7", 11},
        {"ДЕМО-ДТ-8", 10},
        {"ДЕМО-ДТ-9", 9},
        {"ДЕМО-ТД-0", 8},
        {"ДЕМО-ТД-6", 17},
        {"ДЕМО-ЭПИ-0", 80},
        {"ДЕМО-ЭПИ-4", 76},
        {"ДЕМО-ЭПИ-5", 76},
        {"ДЕМО-ЭПИ-6", 79},
        {"ДЕМО-ЭПИ-7", 80},
        {"ДЕМО-ЭПИ-8", 72},
        {"ДЕМО-БЕЗ-ПОДПИСИ-1", 2},
        {"ДЕМО-ОТЗЫВ-0", 20},
        {"ДЕМО-ДТ-ПРИНЯТ-0", 3},
        {"ДЕМО-ЭПИ-РПТО-0", 5},
    };
    // A remark that is not found gives -1, so the failure names the remark.
    for (const auto &e : ends)
        EXPECT_EQ(statusOf.value(QString::fromUtf8(e.remark), -1), e.status) << e.remark;

    // The preliminary information held for rerouting is a real one: it loads and offers the offices.
    int heldEpi = 0;
    for (const auto &[rqId, remark] : seededDocs)
        if (remark == QStringLiteral("ДЕМО-ЭПИ-РПТО-0"))
            heldEpi = rqId;
    ASSERT_GT(heldEpi, 0);
    // chooseRoute records how many offices were offered and the document's xmlPTO, then returns
    // false to decline, so the route is not changed.
    struct OfficesSeen : RevocationHost {
        bool chooseRoute(RouteChoice &choice) override
        {
            offices = choice.offices().size();
            xmlPto = choice.document().xmlPTO;
            return false;
        }
        void displayMessage(const QString &, UserPrompts::Icon, bool) override {}
        void displayErrorMessage(const QString &msg) override { errors << msg; }
        void refreshData(bool) override {}
        TickTimer &refreshTimer() override { return timer; }
        qsizetype offices = -1;
        QString xmlPto;
        QStringList errors;
        QStringList timerCalls;
        RecordingTimer timer {timerCalls};
    } host;
    RecordingPrompts prompts {false};
    SubmissionService calls(session, prompts);
    // With the choice declined, the workflow is expected to return errCode -99 and report no
    // error.
    EXPECT_EQ(RevocationWorkflow(calls, host).changeEpiRoute(heldEpi).errCode, -99);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_GT(host.offices, 1);
    EXPECT_FALSE(host.xmlPto.isEmpty());

    // No demo document waits for customs: the demo's first pass of the simulator does nothing.
    QList<int> all;
    // Statuses of every document of the demo user, not only the seeded ones.
    documents(QString(), &all);
    EXPECT_FALSE(all.contains(1));
    EXPECT_FALSE(all.contains(16));
    // --once --only demo runs one pass for the demo user; empty output means the simulator found
    // nothing to do.
    const ProgramRun customs = run(bin + "/zotra-sim", {"--once", "--env", envFile, "--only", "demo"}, tokens);
    EXPECT_EQ(customs.exitCode, 0);
    EXPECT_EQ(customs.output.trimmed(), QString()) << customs.output.toStdString();
}

TEST_F(DemoSeed, SeedsOncePerLoadOfTheData)
{
    const qsizetype before = documents(QString()).size();
    const QString marker = zotraDir + "/data/vorlent-demo-seeded";
    // The first seed run in SetUp must have left the marker in the server's data folder.
    ASSERT_TRUE(QFile::exists(marker));
    const ProgramRun again = seed();
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(documents(QString()).size(), before);

    // Without the marker the documents already sent are recognised by their file identifiers.
    ASSERT_TRUE(QFile::remove(marker));
    const ProgramRun unmarked = seed();
    EXPECT_EQ(unmarked.exitCode, 0) << unmarked.output.toStdString();
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(documents(QString()).size(), before);
    QFile log(zotraDir + "/demo-seed.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Each planned document is expected to be reported once as already on the server.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("already on the server")), seedPlan().size());
}
