// vorlent-agent as a user runs it: the built program, a settings file with a remembered account
// on the run's private server, a soft signing token, outbox and inbox folders, and zotra-sim as
// customs.
#include "AgentWorkspace.h"
#include "SubmissionAccounts.h"
#include "ZotraEnv.h"
#include "ZotraTestServer.h"

#include "document/SigningToken.h"
#include "notices/FilesListRules.h"
#include "server/DocumentListCalls.h"
#include "server/FileCalls.h"
#include "server/SubmissionCalls.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Serial of the soft signing token, shared by the workspace and the extra account one test
// creates.
const QString keySerial = QStringLiteral("2900000000000777");

// A line that is not a JSON object gives an empty object.
QJsonObject parse(const QString &line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

// One object per non-empty output line, the form in which the agent prints its events.
QList<QJsonObject> jsonLines(const QString &out)
{
    QList<QJsonObject> events;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        events << parse(line);
    return events;
}

} // namespace

// A user of the agent with an account of its own.
class AgentTest : public AgentWorkspace
{
protected:
    AgentTest() : AgentWorkspace(QStringLiteral("agent"), keySerial) {}

    // The server's request id for a file, looked up by the first 36 characters of its name as the
    // file guid. The tests read a value above 0 as held and 0 or less as not held.
    int heldId(const QString &file) { return SubmissionCalls(session).checkFileGuid(QFileInfo(file).fileName().left(36)).rqId; }
};

TEST_F(AgentTest, HelpAndVersionAnswerOnStandardOutput)
{
    // Each of the four programs must answer both options with exit code 0 on standard output.
    for (const char *program : {"vorlent-agent", "vorlent-doc", "vorlent-settings", "zotra-sim"}) {
        const Outcome help = tool(program, {"--help"});
        EXPECT_EQ(help.exitCode, 0) << program;
        EXPECT_TRUE(help.out.contains("usage")) << program << help.out.toStdString();
        const Outcome version = tool(program, {"--version"});
        EXPECT_EQ(version.exitCode, 0) << program;
        EXPECT_TRUE(version.out.contains("3.1.10")) << program << version.out.toStdString();
    }
}

TEST_F(AgentTest, SendGivesItsExitCodesAndTheResultMessages)
{
    // Accepted: exit 0, the success message; the file is on the server.
    const QString good = document(work.path());
    Outcome o = agent({"send", good});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains("Документ передан успешно.")) << o.out.toStdString();
    EXPECT_GT(heldId(good), 0);

    // Each case builds a document through edit (when set) and extra arguments. It expects the exit
    // code and error text, and requires that the server holds nothing for the file.
    struct Case {
        const char *what;
        std::function<QByteArray(QByteArray)> edit;
        QStringList args;
        int exitCode;
        QString err;
    } cases[] = {
        {"unknown format", [](QByteArray) { return QByteArray("<?xml version=\"1.0\"?><Unknown/>"); }, {}, 1, "Ошибка -14: Неизвестный или неправильный формат документа."},
        {"signed already", [](QByteArray x) { return x.replace("</UVD>", "<Signature/></UVD>"); }, {}, 1, "Ошибка -15: Не допускается отправка заранее подписанного документа."},
        {"office not offered", {}, {"--office", "99999"}, 1, "ПТО 99999 не принимает документы этого типа; доступны: 06611"},
    };
    for (const Case &c : cases) {
        const QString file = document(work.path(), c.edit);
        o = agent(QStringList {"send", file} + c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(o.err.contains(c.err)) << c.what << ": " << o.err.toStdString();
        EXPECT_LE(heldId(file), 0) << c.what;
    }

    // The same file again is a correction: refused without --correct, sent with it.
    const QString again = document(work.path());
    ASSERT_EQ(agent({"send", again}).exitCode, 0);
    ASSERT_FALSE(QFile::exists(again)); // DeleteCompletedDocuments is on by default
    QFile::copy(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"), again);
    o = agent({"send", again});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains("Произвести корректировку документа?")) << o.err.toStdString();
    // Without --correct the agent answers the correction question "no" itself and prints that
    // answer.
    EXPECT_TRUE(o.out.contains("\"answer\":\"no\"")) << o.out.toStdString();
    QFile::copy(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"), again);
    o = agent({"send", again, "--correct"});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    // After the correction the request holds two type-0 files, the first upload and the corrected
    // one.
    EXPECT_EQ(admin.open("select count(*) from zotra.rq_file where rq_id = :id and f_type = 0", {{"id", heldId(again)}}).asInt(0), 2);

    // Usage errors.
    EXPECT_EQ(agent({"send"}).exitCode, 2);
    EXPECT_EQ(agent({"send", good, "--page", "2"}).exitCode, 2);
    EXPECT_EQ(agent({"fly"}).exitCode, 2);

    // A wrong password given on standard input, and a server that cannot be reached.
    {
        // With --stdin the login and then the password are read from standard input, one per line.
        AgentProcess p(processEnv, "vorlent-agent", {"-I", ini, "--stdin", "send", good});
        p.process().write((login + "\nwrong\n").toUtf8());
        p.process().closeWriteChannel();
        o = p.finish();
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_TRUE(o.err.contains("Доступ запрещен: Неизвестный пользователь или неправильный пароль.")) << o.err.toStdString();
    }
    // A blocked account is told with the help phones, as the window tells it.
    {
        AgentProcess p(processEnv, "vorlent-agent", {"-I", ini, "--stdin", "send", good});
        p.process().write("blocked\nblocked\n");
        p.process().closeWriteChannel();
        o = p.finish();
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_TRUE(o.err.contains("Доступ запрещен: Учетная запись пользователя заблокирована.\n"
                                   "Свяжитесь с РУП \"Тарвенис\" для выяснения причин блокировки.\n"
                                   "Номера телефонов: +999"))
            << o.err.toStdString();
    }
    // A copy of the settings pointing at port 1, where no server listens; the message must name
    // that port.
    ZotraEnv unreachable = env;
    unreachable.port = 1;
    ASSERT_TRUE(e2e::writeSettings(ini, unreachable, {}, {}));
    o = agent({"send", document(work.path())});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains("Ошибка соединения с транспортным сервером ЗОТРА")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(" по порту 1.")) << o.err.toStdString();
}

TEST_F(AgentTest, RunSendsADroppedFileAndDownloadsTheSimulatorsNotice)
{
    // Runs the folder loop with a 1-second refresh, and waits for its started event before
    // anything else.
    AgentProcess run(processEnv, "vorlent-agent", {"-I", ini, "run", "--refresh", "1"});
    ASSERT_TRUE(run.waitForEvent([](const QJsonObject &e) { return e["event"] == "started"; }))
        << run.process().readAllStandardError().toStdString();

    // The lock: a second agent says who works the folders and ends.
    const Outcome second = agent({"run"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("vorlent-agent (процесс %1)").arg(run.pid()))) << second.err.toStdString();

    // A file dropped into the outbox is sent, reported with code 0, and removed.
    const QString dropped = document(work.filePath("outbox"));
    const auto sent = run.waitForEvent([&](const QJsonObject &e) { return e["event"] == "sent"; });
    ASSERT_TRUE(sent) << run.process().readAllStandardError().toStdString();
    EXPECT_EQ((*sent)["file"].toString(), dropped);
    EXPECT_EQ((*sent)["code"].toInt(), 0);
    EXPECT_EQ((*sent)["message"].toString(), "Документ передан успешно.");
    EXPECT_FALSE(QFile::exists(dropped));
    const int rqId = heldId(dropped);
    ASSERT_GT(rqId, 0);

    // A file the same as one sent is a correction: never in run, the file is refused once.
    const QString correction = work.filePath("outbox/" + QFileInfo(dropped).fileName());
    QFile::copy(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"), correction);
    const auto refused = run.waitForEvent([&](const QJsonObject &e) { return e["event"] == "refused"; });
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["file"].toString(), correction);
    EXPECT_EQ((*refused)["code"].toInt(), -99);
    EXPECT_TRUE((*refused)["message"].toString().contains("Произвести корректировку документа?"));
    EXPECT_TRUE(QFile::exists(correction));

    // One simulator pass for this login only produces a notice. The agent saves it in the inbox
    // under a name starting with the file guid and a dash.
    const Outcome sim = tool("zotra-sim", {"--once", "--env", qEnvironmentVariable("ZOTRA_ENV"), "--only", login});
    ASSERT_EQ(sim.exitCode, 0) << sim.err.toStdString();
    const auto received = run.waitForEvent([](const QJsonObject &e) { return e["event"] == "notice"; });
    ASSERT_TRUE(received) << run.process().readAllStandardError().toStdString();
    const QString notice = (*received)["file"].toString();
    EXPECT_TRUE(QFile::exists(work.filePath("inbox/" + notice))) << notice.toStdString();
    const QList<DocumentRow> rows = DocumentListCalls(session).currentPage(QString(), 0);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(notice.startsWith(rows.first().fileGuid + "-"));
    // The document event must carry a status above 1, the same status, name, guid and remark the
    // server list shows.
    const auto changed = run.waitForEvent([&](const QJsonObject &e) {
        return e["event"] == "document" && e["rq_id"].toInt() == rqId && e["rq_status"].toInt() > 1;
    });
    ASSERT_TRUE(changed);
    EXPECT_EQ((*changed)["rq_status"].toInt(), rows.first().status);
    EXPECT_EQ((*changed)["status_name"].toString(), session.statusTypes.findStatusNameById(rows.first().status));
    EXPECT_EQ((*changed)["rq_fileguid"].toString(), rows.first().fileGuid);
    EXPECT_EQ((*changed)["rq_remark"].toString(), "УВР-77");
    // Despite repeated ticks, the correction was refused exactly once.
    const int refusals = int(std::count_if(run.events.begin(), run.events.end(),
                                           [](const QJsonObject &e) { return e["event"] == "refused"; }));
    EXPECT_EQ(refusals, 1);

    // SIGTERM ends it after the current step.
    run.process().terminate();
    const Outcome end = run.finish(30000);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(end.out.contains("\"event\":\"stopped\"")) << end.out.toStdString();
    // The lock went with it.
    ASSERT_EQ(tool("vorlent-settings", {ini, "set", "Setup", "UVDOutbox", ""}).exitCode, 0);
    AgentProcess next(processEnv, "vorlent-agent", {"-I", ini, "run"});
    EXPECT_TRUE(next.waitForEvent([](const QJsonObject &e) { return e["event"] == "started"; }));
}

// The office named with --office, or the only one the server offers, is the user's confirmation
// of it, even when the user's default office is another one.
TEST_F(AgentTest, TheNamedOrTheOnlyOfficeIsConfirmed)
{
    // A second account whose default office 06699 differs from the one office offered, 06611.
    const QString otherLogin = login + QStringLiteral("_elsewhere");
    AccountKind elsewhere;
    elsewhere.defaultOffice = QStringLiteral("06699");
    const TestAccount other = createAccount(admin, otherLogin, keySerial, QStringLiteral("ЭУВР"),
                                            QStringLiteral("now() + interval 30 day"), elsewhere);
    ASSERT_TRUE(e2e::writeSettings(ini, env, otherLogin, otherLogin));
    // Two passes: no --office, where the single office is taken, and --office 06611 named
    // outright.
    for (const QStringList &office : {QStringList {}, QStringList {"--office", "06611"}}) {
        const QString file = document(work.path());
        const Outcome o = agent(QStringList {"send", file} + office);
        EXPECT_EQ(o.exitCode, 0) << office.join(' ').toStdString() << ": " << o.err.toStdString();
        const QList<QJsonObject> events = jsonLines(o.out);
        const qsizetype asked = std::count_if(events.begin(), events.end(), [](const QJsonObject &e) {
            return e["event"] == "answer" && e["question"] == "Подтвердите правильность выбора ПТО" && e["answer"] == "yes";
        });
        // In both passes the office question is asked once and answered yes, instead of ending the
        // send.
        EXPECT_EQ(asked, 1) << o.out.toStdString();
        // The request must be stored under the new account, with the file's base name as guid and
        // office 06611.
        EXPECT_EQ(admin.open(QStringLiteral("select count(*) from zotra.request where cs_id = :cs and rq_fileguid = :g "
                                            "and rq_ptoid = '06611'"),
                             {{QStringLiteral("cs"), other.id}, {QStringLiteral("g"), QFileInfo(file).completeBaseName()}})
                      .asInt(0),
                  1)
            << office.join(' ').toStdString();
    }
}

// A file the server refuses (it holds it in a status that allows no correction) is checked
// with the server once, and again only once the file changed.
TEST_F(AgentTest, RunOffersARefusedFileOnceUntilItChanges)
{
    const QString first = document(work.path());
    ASSERT_EQ(agent({"send", first}).exitCode, 0);
    // Status 300 is set directly in the database; the server then refuses a correction with -17.
    admin.execute(QStringLiteral("update zotra.request set rq_status = 300 where rq_id = :id"), {{"id", heldId(first)}});
    const QString again = work.filePath("outbox/" + QFileInfo(first).fileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"), again));

    AgentProcess run(processEnv, "vorlent-agent", {"-I", ini, "run", "--refresh", "1"});
    const auto refused = run.waitForEvent([](const QJsonObject &e) { return e["event"] == "refused"; });
    ASSERT_TRUE(refused) << run.process().readAllStandardError().toStdString();
    EXPECT_EQ((*refused)["file"].toString(), again);
    EXPECT_EQ((*refused)["code"].toInt(), -17);
    EXPECT_EQ((*refused)["outcome"].toString(), "refused");
    EXPECT_EQ((*refused)["text"].toString(), "Ошибка -17: Выбранный документ уже имеется в базе данных и имеет статус, "
                                             "не предполагающий корректировку.");
    // The refusal also records the file's size and an ISO time with milliseconds.
    EXPECT_EQ((*refused)["size"].toInteger(), QFileInfo(again).size());
    EXPECT_TRUE(QDateTime::fromString((*refused)["time"].toString(), Qt::ISODateWithMs).isValid());
    // Five seconds of ticks and refreshes: nothing more about it.
    run.waitForEvent([](const QJsonObject &) { return false; }, 5000);
    // Counts every outcome for a file: refused, sent or failed.
    const auto refusals = [&] {
        return std::count_if(run.events.begin(), run.events.end(), [](const QJsonObject &e) {
            return e["event"] == "refused" || e["event"] == "sent" || e["event"] == "failed";
        });
    };
    EXPECT_EQ(refusals(), 1);
    {
        // Appending a newline changes the file's size, so the next tick offers it again and a
        // second outcome follows.
        QFile f(again);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n");
    }
    run.waitForEvent([](const QJsonObject &) { return false; }, 3000);
    EXPECT_EQ(refusals(), 2);
    run.process().terminate();
    EXPECT_EQ(run.finish(30000).exitCode, 0);
}

TEST_F(AgentTest, ListAndFilesMatchTheServer)
{
    const QString file = document(work.path());
    ASSERT_EQ(agent({"send", file}).exitCode, 0);
    const int rqId = heldId(file);
    ASSERT_GT(rqId, 0);
    // Two passes: the first notice (registration) is one the files list does not save.
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_EQ(tool("zotra-sim", {"--once", "--env", qEnvironmentVariable("ZOTRA_ENV"), "--only", login}).exitCode, 0);

    // Exactly one request is expected after the send and both simulator passes.
    const QList<DocumentRow> rows = DocumentListCalls(session).currentPage(QString(), 0);
    ASSERT_EQ(rows.size(), 1);
    Outcome o = agent({"list", "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QList<QJsonObject> listed = jsonLines(o.out);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]["rq_id"].toInt(), rqId);
    EXPECT_EQ(listed[0]["rq_fileguid"].toString(), rows[0].fileGuid);
    EXPECT_EQ(listed[0]["rq_remark"].toString(), "УВР-77");
    EXPECT_EQ(listed[0]["rq_status"].toInt(), rows[0].status);
    EXPECT_EQ(listed[0]["status_name"].toString(), session.statusTypes.findStatusNameById(rows[0].status));
    o = agent({"list"});
    // The plain listing prints a header line and one line per document.
    EXPECT_EQ(o.out.split('\n', Qt::SkipEmptyParts).size(), 2); // header and the row
    EXPECT_TRUE(o.out.contains(session.statusTypes.findStatusNameById(rows[0].status)));
    // A search with no match and the archive both list nothing.
    EXPECT_EQ(jsonLines(agent({"list", "--json", "--search", "no-such-number"}).out).size(), 0);
    EXPECT_EQ(jsonLines(agent({"list", "--json", "--archive"}).out).size(), 0);

    QTemporaryDir out;
    o = agent({"files", QString::number(rqId), "--out", out.path()});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    QStringList expected;
    QString seen;
    // Each server file with a known extension that canSave allows must be saved under
    // savedFileName, with the same bytes as getFile returns.
    for (const FileRow &f : FileCalls(session).getFilesList(rqId, false)) {
        seen += QString::number(f.fileType) + QLatin1Char(' ');
        const QString ext = session.fileTypes.findFileTypeById(f.fileType);
        if (!ext.isEmpty() && FilesListRules::canSave(true, f.fileType)) {
            const QString name = FilesListRules::savedFileName(rows[0].fileGuid, f.fileId, f.postfix, ext);
            expected << name;
            QFile saved(out.filePath(name));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(saved.readAll(), FileCalls(session).getFile(f.fileId, false).value_or(QByteArray()));
        }
    }
    EXPECT_GE(expected.size(), 2) << "file types: " << seen.toStdString(); // the document and customs' notice
    expected.sort();
    // The output folder must hold exactly the expected files, nothing more.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), expected);
    // An unknown request id exits with code 1.
    EXPECT_EQ(agent({"files", "999999"}).exitCode, 1);
}
