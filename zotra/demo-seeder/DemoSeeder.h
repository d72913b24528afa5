#pragma once
#include "SeedPlan.h"

#include "platform/UserPrompts.h"
#include "server/Session.h"
#include "server/ZotraConnection.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

struct SeedSettings {
    ZotraConnectionSettings client; // the client account, as the client connects
    ZotraConnectionSettings admin;  // the administrator's socket, as the simulator connects
    QString login;
    QString password;
    QString documentsDir; // the demo documents the plan names
};

// Sends the plan's documents as the demo user through the client's submission code, then lets
// customs (the simulator, limited to that user) work until nothing moves any more, revoking
// the documents meant for it once they are accepted. Documents already on the server (by
// their file identifier) are not sent again.
class DemoSeeder
{
public:
    using Report = std::function<void(const QString &)>;

    DemoSeeder(const SeedSettings &settings, Report report);

    // The number of the plan's documents that did not end in their planned status, plus the
    // other documents of the user that customs found waiting; throws
    // std::runtime_error when the server cannot be used.
    int run();

private:
    void send(const SeedDocument &document, qsizetype index);
    // The plan's document, its outgoing number and identifier written in, as a file named
    // after its file identifier (the client takes the identifier from the file name).
    QString prepare(const SeedDocument &document, qsizetype index);
    QString chooseOffice(const QString &docType, const QString &xmlPto);
    // Revocation requests for the documents meant for it that customs have accepted; how many.
    int revokeAccepted();
    // Takes the held documents customs have just taken in out of the simulator's hands; a
    // preliminary information is then registered as customs at the border would (status 5).
    void holdTakenIn();
    int customsUntilQuiet();
    int checkOutcome();

    SeedSettings m_settings;
    Report m_report;
    // The user's answers to the signing (yes to a preliminary information).
    std::unique_ptr<UserPrompts> m_prompts;
    Session m_session;
    ZotraConnection m_admin;
    QTemporaryDir m_work;
};
