// zotra-sim: plays customs against the reference transport server.
//   zotra-sim --once            processes everything pending and exits (tests)
//   zotra-sim --interval 20     keeps doing so every 20 seconds (demo)
#include "SimOptions.h"
#include "Simulator.h"
#include "platform/HelpAndVersion.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// Appends a newline, writes the line as UTF-8 and flushes at once, so output is not held back when
// the stream is piped.
void print(FILE *to, const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), to);
    std::fflush(to);
}

// One pass; false when the server could not be reached or a document could not be processed.
bool pass(ZotraConnection &db, const QString &onlyLogin)
{
    // Any exception from connecting, the account lookup or the simulator ends the pass as a
    // failure instead of ending the program.
    try {
        if (!db.isConnected())
            db.connect();
        // Stays 0 unless onlyLogin names an account; an unknown login throws and fails the pass.
        int customer = 0;
        if (!onlyLogin.isEmpty()) {
            const ResultSet rs = db.open(QStringLiteral("select cs_id from customer where cs_login = :login"),
                                         {{QStringLiteral("login"), onlyLogin}});
            if (rs.isEmpty())
                throw std::runtime_error("no account " + onlyLogin.toStdString());
            customer = rs.asInt(0);
        }
        bool allDone = true;
        for (const SimEvent &event : Simulator(db, customer).runOnce()) {
            print(stdout, event.describe());
            // The pass counts as done only if every event has a positive status; a pass with no
            // events returns true.
            allDone = allDone && event.status > 0;
        }
        return allDone;
    } catch (const std::exception &error) {
        print(stderr, QStringLiteral("zotra-sim: %1").arg(QString::fromUtf8(error.what())));
        // Dropping the connection makes the next pass reconnect through the check above.
        db.disconnect();
        return false;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (answerHelpOrVersion(argc, argv, "zotra-sim", simUsage()))
        return 0;
    QCoreApplication app(argc, argv);
    QString error;
    const std::optional<SimOptions> options = SimOptions::parse(app.arguments().mid(1), error);
    if (!options) {
        print(stderr, QStringLiteral("zotra-sim: ") + error);
        std::fputs(simUsage().toUtf8().constData(), stderr);
        // Exit code 2 means bad arguments or settings; 1 means a failed single pass.
        return 2;
    }
    ZotraConnection db;
    try {
        db.settings = adminSettings(connectionValues(*options));
    } catch (const std::exception &e) {
        print(stderr, QStringLiteral("zotra-sim: %1").arg(QString::fromUtf8(e.what())));
        return 2;
    }
    if (options->once)
        return pass(db, options->onlyLogin) ? 0 : 1;
    // Interval mode never exits; a failed pass is only reported, and the next one follows after
    // the pause.
    for (;;) {
        pass(db, options->onlyLogin);
        QThread::sleep(options->intervalSeconds);
    }
}
