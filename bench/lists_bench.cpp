// Speed of the refresh cycle's file work against its floor (run by bench/lists-run, never by CTest):
//   lists_bench outbox            one outbox scan over 10,000 ".xml" files, 9,990 of them rejected,
//                                 beside a bare listing of the same folder's names (readdir)
//   lists_bench inbox ENV_FILE    download of 1,000 pending notices from the server of ENV_FILE,
//                                 beside a bare loop of the same calls and plain file writes
// Each figure is printed as a markdown table row on stdout; the details go to stderr.
// The two sides of a figure run in turn in one process (A B B A ...), and medians are compared.
#include "refresh/InboxReceiver.h"
#include "refresh/OutboxScanner.h"
#include "submission/OutboxLedger.h"
#include "ZotraTestServer.h"
#include "platform/Log.h"
#include "server/FileCalls.h"
#include "server/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <dirent.h>

#include <algorithm>
#include <functional>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs a and b in turn, rounds times each (a b b a a b ...), and gives each side's times in ms.
// prepare runs untimed before every timed run.
std::pair<QList<double>, QList<double>> sideBySide(int rounds, const std::function<void()> &prepare,
                                                   const std::function<void()> &a, const std::function<void()> &b)
{
    QList<double> ta, tb;
    const auto timed = [&](const std::function<void()> &f, QList<double> &into) {
        prepare();
        QElapsedTimer t;
        t.start();
        f();
        into << t.nsecsElapsed() / 1e6;
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            timed(a, ta);
            timed(b, tb);
        } else {
            timed(b, tb);
            timed(a, ta);
        }
    }
    return {ta, tb};
}

QString ms(double v) { return QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms"); }

// "1.05× (8.20 ms vs 7.81 ms)"
QString versus(double measured, double floor)
{
    return QString::number(measured / floor, 'f', 2) + QStringLiteral("× (") + ms(measured) + QStringLiteral(" vs ")
           + ms(floor) + QLatin1Char(')');
}

void row(const QString &figure, const QString &measured, const QString &goal)
{
    out << "| " << figure << " | " << measured << " | " << goal << " |\n";
    out.flush();
}

// The floor of the scan: the names of the folder's entries, read with readdir.
qsizetype bareListing(const QByteArray &folder)
{
    QStringList names;
    DIR *d = opendir(folder.constData());
    if (!d)
        return -1;
    while (const dirent *e = readdir(d))
        names.append(QFile::decodeName(e->d_name));
    closedir(d);
    return names.size();
}

int outbox()
{
    QTemporaryDir dir;
    OutboxLedger ledger;
    for (int i = 0; i < 10000; ++i) {
        const QString path = dir.filePath(QStringLiteral("declaration-%1.xml").arg(i, 5, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("<x/>");
        f.close();
        if (i >= 10)
            ledger.record({path, FileStamp::of(path), OutboxEntry::Outcome::Refused, -17, QString(),
                           QDateTime::currentDateTime()});
    }
    const QByteArray folder = QFile::encodeName(dir.path());
    bool right = true;

    // The first tick of a run looks at every file the ledger holds (their size and time); later
    // ticks only at those the folder's notifications name.
    const auto [first, bareFirst] = sideBySide(
        31, [] {}, [&] { right = right && OutboxScanner().candidates(dir.path(), ledger).size() == 10; },
        [&] { right = right && bareListing(folder) == 10002; });
    OutboxScanner scanner;
    scanner.candidates(dir.path(), ledger);
    const auto [later, bare] = sideBySide(
        101, [] {}, [&] { right = right && scanner.candidates(dir.path(), ledger).size() == 10; },
        [&] { right = right && bareListing(folder) == 10002; });
    err << "outbox scan, 10000 files, 9990 rejected: later ticks " << ms(median(later)) << " vs bare listing "
        << ms(median(bare)) << " (medians of 101); first tick " << ms(median(first)) << " vs " << ms(median(bareFirst))
        << " (medians of 31)\n";
    err.flush();
    row(QStringLiteral("outbox scan, 10,000 files, 9,990 rejected"),
        versus(median(later), median(bare)) + QStringLiteral("; first tick (looks at every file set aside) ")
            + versus(median(first), median(bareFirst)),
        QStringLiteral("≤ 1.5× a bare directory read"));
    return right ? 0 : 1;
}

// The floor of the download: the same calls through the same connection layer, and the notices
// written with plain file writes (no checks, no log, no temporary file, no sync).
int bareDownload(Session &session, const QString &folder)
{
    int written = 0;
    for (;;) {
        const QList<InboxFile> files = FileCalls(session).getUVfiles();
        if (files.isEmpty())
            break;
        for (const InboxFile &f : files) {
            const std::optional<QByteArray> content = FileCalls(session).getFile(f.fileId, false);
            QFile file(folder + QLatin1Char('/') + f.fileGuid + QLatin1Char('-') + QString::number(f.fileId)
                       + QStringLiteral(".xml"));
            if (content && file.open(QIODevice::WriteOnly) && file.write(*content) == content->size())
                ++written;
        }
        FileCalls(session).setUVfiles(files.last().fileId);
    }
    return written;
}

int inbox()
{
    ZotraConnection admin;
    ZotraTestServer::connectAdmin(admin);
    // A user of its own, so that the benchmark can run again against the same server.
    const QString login = QStringLiteral("bench_inbox_%1").arg(QCoreApplication::applicationPid());
    const int cs = ZotraTestServer::createCustomer(admin, login, QStringLiteral("bench1"), 2);
    admin.execute(QStringLiteral("insert into request (cs_id, rq_dateof, rq_fileguid, rq_docguid, rq_type, rq_update) "
                                 "values (:cs, now(), 'BENCHGUID', uuid(), 'ЭГТД', now(3))"),
                  {{QStringLiteral("cs"), cs}});
    admin.execute(QStringLiteral(
        "insert into rq_file (rq_id, f_type, f_dateof, f_blob) "
        "select last_insert_id(), 5, now(), zotra_zip('n.xml', repeat(concat('<n>', seq, '</n>'), 200)) "
        "from seq_1_to_1000"));
    Session session;
    session.connection.settings = ZotraTestServer::clientSettings();
    session.user.uName = login;
    session.user.uPass = QStringLiteral("bench1");
    session.connection.connect();
    Log::setEnabled(false);

    QTemporaryDir root;
    int run = 0;
    QString folder;
    bool right = true;
    // Every run finds the same 1,000 notices waiting and an empty folder of its own.
    const auto prepare = [&] {
        admin.execute(QStringLiteral("insert into delivery (cs_id, f_id) select :cs, f.f_id from rq_file f "
                                     "join request r on r.rq_id = f.rq_id where r.cs_id = :cs"),
                      {{QStringLiteral("cs"), cs}});
        folder = root.filePath(QString::number(++run));
        QDir().mkpath(folder);
    };
    // Nine runs a side: the receiver's syncs make single runs swing with the disk.
    const auto [receiver, bare] = sideBySide(
        9, prepare, [&] { right = right && InboxReceiver(session).receive(folder) == 1000; },
        [&] { right = right && bareDownload(session, folder) == 1000; });
    err << "inbox download, 1000 notices: receiver " << ms(median(receiver)) << ", bare loop " << ms(median(bare))
        << " (medians of 9)\n";
    err.flush();
    row(QStringLiteral("inbox download of 1,000 notices"), versus(median(receiver), median(bare)),
        QStringLiteral("≤ 1.3× a bare loop of the same calls and writes"));
    return right ? 0 : 1;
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
    err << "usage: lists_bench outbox | lists_bench inbox ENV_FILE\n";
    return 2;
}
