// Speed of the refresh cycle's file work (run by bench/lists-run, never by CTest):
//   lists_bench outbox            one outbox scan over 10,000 ".xml" files, 9,990 of them rejected
//   lists_bench inbox ENV_FILE    download of 1,000 pending notices from the server of ENV_FILE
#include "refresh/InboxReceiver.h"
#include "refresh/OutboxScanner.h"
#include "ZotraTestServer.h"
#include "platform/Log.h"
#include "server/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int outbox()
{
    QTemporaryDir dir;
    QString rejected;
    for (int i = 0; i < 10000; ++i) {
        const QString path = dir.filePath(QStringLiteral("declaration-%1.xml").arg(i, 5, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("<x/>");
        if (i >= 10)
            rejected += QLatin1Char(';') + path;
    }
    OutboxScanner scanner;
    QList<double> first, later;
    for (int round = 0; round < 11; ++round) {
        OutboxScanner fresh;
        QElapsedTimer t;
        t.start();
        const qsizetype n = fresh.candidates(dir.path(), rejected).size();
        first << t.nsecsElapsed() / 1e6;
        t.restart();
        scanner.candidates(dir.path(), rejected);
        later << t.nsecsElapsed() / 1e6;
        if (n != 10)
            return 1;
    }
    out << "outbox scan, 10000 files, 9990 rejected: first tick " << median(first) << " ms, later ticks "
        << median(later) << " ms (median of 11)\n";
    return 0;
}

int inbox()
{
    ZotraConnection admin;
    ZotraTestServer::connectAdmin(admin);
    const int cs = ZotraTestServer::createCustomer(admin, QStringLiteral("bench_inbox"), QStringLiteral("bench1"), 2);
    admin.execute(QStringLiteral("insert into request (cs_id, rq_dateof, rq_fileguid, rq_docguid, rq_type, rq_update) "
                                 "values (:cs, now(), 'BENCHGUID', uuid(), 'ЭГТД', now(3))"),
                  {{QStringLiteral("cs"), cs}});
    admin.execute(QStringLiteral(
                      "insert into rq_file (rq_id, f_type, f_dateof, f_blob) "
                      "select last_insert_id(), 5, now(), zotra_zip('n.xml', repeat(concat('<n>', seq, '</n>'), 200)) "
                      "from seq_1_to_1000"));
    admin.execute(QStringLiteral("insert into delivery (cs_id, f_id) select :cs, f.f_id from rq_file f "
                                 "join request r on r.rq_id = f.rq_id where r.cs_id = :cs"),
                  {{QStringLiteral("cs"), cs}});
    Session session;
    session.connection.settings = ZotraTestServer::clientSettings();
    session.user.uName = QStringLiteral("bench_inbox");
    session.user.uPass = QStringLiteral("bench1");
    session.connection.connect();
    QTemporaryDir dir;
    Log::setEnabled(false);
    QElapsedTimer t;
    t.start();
    const int written = InboxReceiver(session).receive(dir.path());
    out << "inbox download, " << written << " notices: " << t.elapsed() << " ms\n";
    return written == 1000 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 2 && a[1] == QLatin1String("outbox"))
        return outbox();
    if (a.size() >= 3 && a[1] == QLatin1String("inbox")) {
        qputenv("ZOTRA_ENV", a[2].toLocal8Bit());
        return inbox();
    }
    out << "usage: lists_bench outbox | lists_bench inbox ENV_FILE\n";
    return 2;
}
