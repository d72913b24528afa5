// The client core against a transport server that answers nonsense: every procedure of a private
// server is replaced by one that answers NULL everywhere, too few or too many columns, 10 MB texts,
// blobs that are no ZIP archive, a ZIP bomb, dates out of range or numbers out of range. Every
// call must end in a value or an error; afterwards the same session works again with the real
// procedures, and nothing was written outside the inbox folder.
#include "PrivateZotraServer.h"
#include "ZotraTestServer.h"
#include "refresh/InboxReceiver.h"
#include "server/DocumentListCalls.h"
#include "server/FileCalls.h"
#include "server/MessageCalls.h"
#include "server/SearchCalls.h"
#include "server/SubmissionCalls.h"
#include "server/ZotraError.h"

#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QThread>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <functional>
#include <thread>
#include <iostream>

namespace {

QByteArray le16(quint32 v) { return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff); }
QByteArray le32(quint32 v) { return le16(v & 0xffff) + le16(v >> 16); }

// A one-entry archive whose entry inflates to `size` zero bytes (deflated to about a thousandth),
// more than the client unpacks.
QByteArray zipBomb(quint32 size)
{
    z_stream z {};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray deflated;
    char out[1 << 16];
    uLong crc = crc32(0, nullptr, 0);
    for (quint32 done = 0; done < size;) {
        const quint32 n = std::min<quint32>(quint32(zeros.size()), size - done);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(zeros.constData()), n);
        done += n;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = n;
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            deflated.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const QByteArray name = "notice.xml";
    const QByteArray common = le16(20) + le16(0) + le16(8) + le16(0) + le16(0x5c21) + le32(quint32(crc))
                              + le32(quint32(deflated.size())) + le32(size) + le16(quint32(name.size())) + le16(0);
    const QByteArray local = le32(0x04034b50) + common + name + deflated;
    const QByteArray central = le32(0x02014b50) + le16(20) + common + le16(0) + le16(0) + le16(0) + le32(0) + le32(0) + name;
    return local + central + le32(0x06054b50) + le16(0) + le16(0) + le16(1) + le16(1) + le32(quint32(central.size()))
           + le32(quint32(local.size())) + le16(0);
}

struct Parameter {
    QString name, mode, type;
};
struct Procedure {
    QString name;
    QList<Parameter> parameters;
    QStringList columns; // of the first answer; empty when it answers none
};

// What a hostile procedure answers: the rows of its SELECT (given the real column names) and
// the value of its OUT parameter.
struct Mode {
    const char *what;
    std::function<QString(const QStringList &columns)> select;
    QString outValue;
};

QString eachColumn(const QStringList &columns, const QString &value)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << value + QStringLiteral(" AS `") + c + QLatin1Char('`');
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(", "));
}

QList<Mode> hostileModes()
{
    const auto all = [](const QString &value) {
        return [value](const QStringList &columns) { return eachColumn(columns, value); };
    };
    return {
        {"NULL in every column", all(QStringLiteral("NULL")), QStringLiteral("NULL")},
        {"one unknown column",
         [](const QStringList &) { return QStringLiteral("SELECT 1 AS unexpected"); }, QStringLiteral("NULL")},
        {"sixty columns, none the client knows",
         [](const QStringList &) {
             QStringList extra;
             for (int i = 0; i < 60; ++i)
                 extra << QStringLiteral("'x%1' AS c%1").arg(i);
             return QStringLiteral("SELECT ") + extra.join(QStringLiteral(", "));
         },
         QStringLiteral("'many'")},
        // One 10 MB text per answer (in its last column), so that the run stays short.
        {"10 MB texts",
         [](const QStringList &columns) {
             QStringList values;
             for (qsizetype i = 0; i < columns.size(); ++i)
                 values << (i + 1 == columns.size() ? QStringLiteral("REPEAT('Ж', 5242880)") : QStringLiteral("'x'"))
                               + QStringLiteral(" AS `") + columns[i] + u'`';
             return QStringLiteral("SELECT ") + values.join(QStringLiteral(", "));
         },
         QStringLiteral("REPEAT('7', 10485760)")},
        {"blobs that are no ZIP archive", all(QStringLiteral("X'504B0304DEADBEEF00FF'")), QStringLiteral("X'504B0304'")},
        // In the blob columns, where files travel.
        {"a ZIP bomb",
         [](const QStringList &columns) {
             QStringList values;
             for (const QString &c : columns)
                 values << (c.contains(QLatin1String("blob"), Qt::CaseInsensitive)
                                ? QStringLiteral("(SELECT data FROM zotra.hostile_blob WHERE name = 'bomb')")
                                : QStringLiteral("1"))
                               + QStringLiteral(" AS `") + c + u'`';
             return QStringLiteral("SELECT ") + values.join(QStringLiteral(", "));
         },
         QStringLiteral("NULL")},
        {"dates out of range",
         [](const QStringList &columns) {
             return eachColumn(columns, QStringLiteral("CAST('0000-00-00 00:00:00' AS DATETIME)"))
                    + QStringLiteral(" UNION ALL ") + eachColumn(columns, QStringLiteral("CAST('9999-12-31 23:59:59' AS DATETIME)"))
                    + QStringLiteral(" UNION ALL ") + eachColumn(columns, QStringLiteral("CAST('2026-00-00 25:61:61' AS DATETIME)"))
                    + QStringLiteral(" UNION ALL ") + eachColumn(columns, QStringLiteral("'31.02.1899 99:99'"));
         },
         QStringLiteral("CAST('0000-00-00' AS DATETIME)")},
        {"numbers out of range",
         [](const QStringList &columns) {
             return eachColumn(columns, QStringLiteral("9223372036854775807")) + QStringLiteral(" UNION ALL ")
                    + eachColumn(columns, QStringLiteral("-2147483649"));
         },
         QStringLiteral("-9223372036854775807")},
    };
}

class HostileServerTest : public PrivateServerSuite
{
protected:
    void SetUp() override
    {
        PrivateServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(inbox));
        ZotraTestServer::connectAdmin(admin, server->env());
        admin.execute(QStringLiteral("set global max_allowed_packet = 256 * 1024 * 1024"));
        admin.execute(QStringLiteral("create table if not exists hostile_blob (name varchar(16) primary key, data longblob)"));
        admin.execute(QStringLiteral("replace into hostile_blob values ('bomb', :b)"),
                      {{QStringLiteral("b"), zipBomb(600u << 20)}});
        procedures = readProcedures();
        ASSERT_GT(procedures.size(), 30);
        const ResultSet demo = admin.open(QStringLiteral("select rq_id from request order by rq_id limit 1"));
        existingDocument = demo.asInt(0);
        for (const Procedure &p : procedures)
            originals[p.name] = admin.open(QStringLiteral("show create procedure ") + p.name).asString(2);
    }
    void TearDown() override
    {
        if (!originals.isEmpty())
            runScript(restoreScript());
    }

    // The procedures the client calls, their parameters, and the columns of their answers (asked
    // of each real procedure with NULL for every input).
    QList<Procedure> readProcedures()
    {
        QList<Procedure> result;
        const ResultSet names = admin.open(QStringLiteral(
            "select routine_name from information_schema.routines where routine_schema = 'zotra' "
            "and routine_type = 'PROCEDURE' and routine_name not like 'zotra\\_%' order by routine_name"));
        for (int i = 0; i < names.rowCount(); ++i) {
            Procedure p;
            p.name = names.value(i, 0).toString();
            const ResultSet params = admin.open(
                QStringLiteral("select parameter_name, parameter_mode, dtd_identifier from information_schema.parameters "
                               "where specific_schema = 'zotra' and specific_name = :n and routine_type = 'PROCEDURE' "
                               "order by ordinal_position"),
                {{QStringLiteral("n"), p.name}});
            QStringList args;
            for (int j = 0; j < params.rowCount(); ++j) {
                p.parameters.append({params.value(j, 0).toString(), params.value(j, 1).toString(), params.value(j, 2).toString()});
                args << (p.parameters.last().mode == QLatin1String("IN") ? QStringLiteral("NULL") : QStringLiteral("@out"));
            }
            p.columns = admin.open(QStringLiteral("call %1(%2)").arg(p.name, args.join(QStringLiteral(", ")))).columnNames();
            result.append(p);
        }
        return result;
    }

    QString hostileScript(const Mode &mode) const
    {
        QString sql = QStringLiteral("DELIMITER //\n");
        for (const Procedure &p : procedures) {
            QStringList params;
            QString out;
            for (const Parameter &a : p.parameters) {
                const bool isOut = a.mode != QLatin1String("IN");
                params << (isOut ? QStringLiteral("OUT ") + a.name + QStringLiteral(" LONGBLOB") : a.name + u' ' + a.type);
                if (isOut)
                    out += QStringLiteral("SET %1 = %2; ").arg(a.name, mode.outValue);
            }
            const QString select = p.columns.isEmpty() ? QString() : mode.select(p.columns);
            // Replaced in place: the client account's grant on each procedure stays.
            sql += QStringLiteral("CREATE OR REPLACE PROCEDURE %1(%2) BEGIN %3%4 END //\n")
                       .arg(p.name, params.join(QStringLiteral(", ")), out,
                            select.isEmpty() ? QStringLiteral("DO 0;") : select + u';');
        }
        return sql + QStringLiteral("DELIMITER ;\n");
    }
    // The one procedure made to hang, so that the server can be killed while the client waits in it.
    QString hangingScript(const QString &name) const
    {
        for (const Procedure &p : procedures) {
            if (p.name != name)
                continue;
            Mode hang {"hang", [](const QStringList &) { return QStringLiteral("DO SLEEP(60)"); }, QStringLiteral("NULL")};
            QString sql = hostileScript(hang);
            const QString create = QStringLiteral("CREATE OR REPLACE PROCEDURE ");
            const qsizetype from = sql.indexOf(create + name + u'(');
            const qsizetype to = sql.indexOf(create, from + 1);
            // A procedure without an answer hangs as well.
            const QString one = sql.mid(from, (to < 0 ? sql.lastIndexOf(QStringLiteral("DELIMITER ;")) : to) - from)
                                    .replace(QStringLiteral("DO 0;"), QStringLiteral("DO SLEEP(60);"));
            return QStringLiteral("DELIMITER //\n") + one + QStringLiteral("DELIMITER ;\n");
        }
        return QString();
    }
    QString serverPath() const { return server->path(); }
    // Kills the server (SIGKILL) while the client waits in the hanging procedure: the call is sent
    // at once on the open connection, and the procedure hangs for a minute.
    std::thread killDuringHang()
    {
        return std::thread([this] {
            QThread::msleep(3000);
            QFile pid(serverPath() + QStringLiteral("/mysqld.pid"));
            if (pid.open(QIODevice::ReadOnly))
                ::kill(pid_t(pid.readAll().trimmed().toInt()), SIGKILL);
        });
    }
    void restartServer()
    {
        server->start(false);
        admin.disconnect();
        ZotraTestServer::connectAdmin(admin, server->env());
    }

    // The real procedures again: all of them, or the one named.
    QString restoreScript(const QString &only = QString()) const
    {
        QString sql = QStringLiteral("DELIMITER //\n");
        for (auto it = originals.begin(); it != originals.end(); ++it)
            if (only.isEmpty() || it.key() == only)
                sql += QString(it.value()).replace(QRegularExpression(QStringLiteral("^CREATE ")), QStringLiteral("CREATE OR REPLACE "))
                       + QStringLiteral(" //\n");
        return sql + QStringLiteral("DELIMITER ;\n");
    }
    void runScript(const QString &sql) { server->runScript(sql); }

    // Every server call of the client core, each on its own: a value or an error, never a crash.
    QStringList callEverything(Session &session, const QString &inbox)
    {
        QStringList errors;
        const auto attempt = [&](const char *what, const std::function<void()> &call) {
            QElapsedTimer t;
            t.start();
            try {
                call();
            } catch (const std::exception &e) {
                errors << QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(e.what()).left(200);
            }
            if (t.elapsed() > 1000)
                std::cout << "  " << what << " took " << t.elapsed() << " ms\n";
        };
        attempt("readSetup", [&] { session.readSetup(); });
        attempt("authorize", [&] { session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("T")); });
        session.user.uName = QStringLiteral("demo");
        session.user.uPass = QStringLiteral("demo");
        attempt("readPermissions", [&] { session.readPermissions(); });
        attempt("readCustomerAgent", [&] { session.readCustomerAgent(); });
        attempt("readMessageTemplates", [&] { session.readMessageTemplates(); });
        attempt("changePtoDef", [&] { session.changePtoDef(QStringLiteral("06611"), QString()); });
        attempt("changePass", [&] { session.changePass(QStringLiteral("demo"), QStringLiteral("demo")); });
        DocumentListCalls lists(session);
        attempt("currentPage", [&] { lists.currentPage(QString(), 0); });
        attempt("archivePage", [&] { lists.archivePage(QStringLiteral("Ж"), 50); });
        attempt("latestChange", [&] { lists.latestChange(); });
        FileCalls files(session);
        attempt("getFile", [&] { files.getFile(1, false); });
        attempt("getArchiveFile", [&] { files.getFile(1, true); });
        attempt("getFileCSTM", [&] { files.getFileCSTM(1); });
        attempt("getLastFile", [&] {
            int type = 0;
            files.getLastFile(existingDocument, QStringLiteral("-3-5-8-"), type);
        });
        attempt("getFilesList", [&] { files.getFilesList(existingDocument, false); });
        attempt("getArchiveFilesList", [&] { files.getFilesList(existingDocument, true); });
        MessageCalls messages(session);
        attempt("getMessages", [&] { messages.getMessages(0); });
        attempt("getCertificateStream", [&] { messages.getCertificateStream(); });
        SubmissionCalls submission(session);
        UploadInfo upload;
        upload.selectedPTO = QStringLiteral("06611");
        upload.fileId = QStringLiteral("HOSTILE-1");
        upload.docType = QStringLiteral("ЭГТД");
        upload.existId = existingDocument;
        attempt("getPtoList", [&] { submission.getPtoList(QStringLiteral("ЭГТД"), QString()); });
        attempt("checkFileGuid", [&] { submission.checkFileGuid(QStringLiteral("HOSTILE-1")); });
        // The uploads never raise: whatever the answer, a status.
        const ResultStatus sent = submission.sendNewDocument(upload, "archive");
        const ResultStatus replaced = submission.replaceDocument(upload, "archive");
        const ResultStatus revoked = submission.revokeDocument(existingDocument, "archive");
        const ResultStatus rerouted = submission.updateEpiDocument(QStringLiteral("06611"), existingDocument, "archive");
        for (const ResultStatus *st : {&sent, &replaced, &revoked, &rerouted})
            if (st->errCode != 0)
                errors << QStringLiteral("upload: %1 %2").arg(st->errCode).arg(st->errText.left(200));
        attempt("getEpiBlob", [&] { submission.getEpiBlob(existingDocument); });
        attempt("getRQInfo", [&] { submission.getRQInfo(existingDocument); });
        attempt("isIgnoreTransport", [&] { submission.isIgnoreTransport(QStringLiteral("1")); });
        attempt("checkUnpList", [&] { submission.checkUnpList(QStringLiteral("x"), QStringLiteral("190000001")); });
        attempt("getGuaranteeId", [&] { submission.getGuaranteeId(QStringLiteral("1")); });
        attempt("getGuaranteeIdClient", [&] { submission.getGuaranteeIdClient(QStringLiteral("1")); });
        attempt("getDTList", [&] { submission.getDTList(QString()); });
        SearchCalls searches(session);
        attempt("getEpiNew", [&] { searches.getEpiNew(QStringLiteral("1234567")); });
        attempt("searchCar", [&] { searches.searchCar(QStringLiteral("1234")); });
        attempt("inbox download", [&] { InboxReceiver(session).receive(inbox); });
        return errors;
    }

    // A session of the demo user on the private server, logged in.
    void logIn(Session &session)
    {
        session.connection.settings = ZotraTestServer::clientSettings(server->env());
        ASSERT_TRUE(session.readSetup());
        ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    }
    // After the trouble, with the real procedures, the same session works again.
    void expectSessionGoesOn(Session &session)
    {
        EXPECT_TRUE(session.readSetup());
        EXPECT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
        EXPECT_GT(DocumentListCalls(session).currentPage(QString(), 0).size(), 0);
    }

    QTemporaryDir work;
    QString inbox = work.filePath(QStringLiteral("inbox"));
    ZotraConnection admin;
    QList<Procedure> procedures;
    QMap<QString, QString> originals;
    int existingDocument = 0;
};

// Everything below the work folder that is not the inbox itself or a plain file in it.
QStringList strayFiles(const QString &work, const QString &inbox)
{
    QStringList stray;
    QDirIterator it(work, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.absoluteFilePath() == QDir(inbox).absolutePath())
            continue;
        if (f.absolutePath() != QDir(inbox).absolutePath() || !f.isFile() || f.isSymLink())
            stray << f.absoluteFilePath();
    }
    return stray;
}

TEST_F(HostileServerTest, ClientCoreSurvivesEveryHostileAnswer)
{
    Session session;
    logIn(session);
    for (const Mode &mode : hostileModes()) {
        SCOPED_TRACE(mode.what);
        runScript(hostileScript(mode));
        const QStringList errors = callEverything(session, inbox);
        // Some calls have to fail on such answers; what matters is that each failed alone.
        std::cout << mode.what << ": " << errors.size() << " calls ended in an error ("
                  << errors.join(QStringLiteral("; ")).left(600).toStdString() << ")\n";
        EXPECT_EQ(strayFiles(work.path(), inbox), QStringList());
        runScript(restoreScript());
        expectSessionGoesOn(session);
    }
}

// The server killed in the middle of each server call of the refresh cycle and of sending: the
// call ends in an error (or a failed upload) at once, and after the server is back the same
// session goes on and an upload that failed is stored exactly once when sent again.
TEST_F(HostileServerTest, ServerKilledDuringACallEndsItCleanly)
{
    Session session;
    logIn(session);
    UploadInfo upload;
    upload.selectedPTO = QStringLiteral("06611");
    upload.docType = QStringLiteral("ЭГТД");
    upload.remark = QStringLiteral("ИСХ-УБИТ");

    struct Case {
        const char *procedure;
        std::function<bool()> call; // true when the call reported the failure
    };
    const auto throws = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const ZotraError &) {
            return true;
        }
        return false;
    };
    int serial = 0;
    const QList<Case> cases {
        {"en_updmax", [&] { return throws([&] { DocumentListCalls(session).latestChange(); }); }},
        {"en3_getrqlist", [&] { return throws([&] { DocumentListCalls(session).currentPage(QString(), 0); }); }},
        {"e1_getUVfiles", [&] { return throws([&] { InboxReceiver(session).receive(inbox); }); }},
        {"e_getfile", [&] { return throws([&] { FileCalls(session).getFile(1, false); }); }},
        {"e1_setUVfiles", [&] { return throws([&] { FileCalls(session).setUVfiles(0); }); }},
        {"en_getAllPermissions", [&] { return throws([&] { session.readPermissions(); }); }},
        {"en2_getptolist", [&] { return throws([&] { SubmissionCalls(session).getPtoList(QStringLiteral("ЭГТД"), QString()); }); }},
        {"en_checkfileguid", [&] { return throws([&] { SubmissionCalls(session).checkFileGuid(QStringLiteral("X")); }); }},
        {"en6_sendNewDoc",
         [&] {
             upload.fileId = QStringLiteral("KILLED-%1").arg(++serial);
             return SubmissionCalls(session).sendNewDocument(upload, "archive").errCode == -98;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        runScript(hangingScript(QString::fromLatin1(c.procedure)));
        std::thread killer = killDuringHang();
        QElapsedTimer t;
        t.start();
        const bool reported = c.call();
        killer.join();
        EXPECT_TRUE(reported);
        EXPECT_LT(t.elapsed(), 20000) << "the call waited for the dead server";

        restartServer();
        runScript(restoreScript(QString::fromLatin1(c.procedure)));
        session.connection.settings = ZotraTestServer::clientSettings(server->env());
        expectSessionGoesOn(session);
    }
    // The upload that died with the server: sent again, it is there once.
    EXPECT_EQ(SubmissionCalls(session).sendNewDocument(upload, "archive").errCode, 0);
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from request where rq_fileguid = :f"), {{QStringLiteral("f"), upload.fileId}})
                  .asInt(0),
              1);
}

} // namespace
