/*
 * Database tests of how the server's procedures admit, refuse and lock out a client login. The
 * fixture builds on ZotraSessionTest and uses two connections. `admin` writes the rows a case
 * needs and reads the tables back. `session` plays the client account and may only call
 * procedures. The four tests cover a blocked customer refused by every login-taking procedure, the
 * stored password key and its cost, the per-connection auth_session record that spares later calls
 * a derivation, and the lock after a run of failed logins.
 */
#include "ZotraTestServer.h"
#include "server/ZotraError.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// How a procedure shows that it served the caller: rows, or its @result.
enum class Served { Rows,
                    // Rows means a served call returns rows and a refused one returns none.
                    // ResultOne means @result is 1 when served and 0 when refused.
                    ResultOne,
                    // @result is 0 when the call is served and -20 when a blocked user is refused,
                    // as the two loops below check.
                    ResultZero };

// One procedure call, run once with the ban set and once with it cleared; `what` names it in
// failure output.
struct Call {
    const char *what;
    QString sql;
    ZotraParams params;
    Served served;
};

class AuthenticationTest : public ZotraSessionTest
{
protected:
    // Picks the lowest pto_code listed for the document type, so an upload names an office that
    // takes that type; asString(0) reads the first row.
    QString officeFor(const QString &docType)
    {
        return admin.open(QStringLiteral("select pto_code from pto_doctype where doc_type = :t order by pto_code limit 1"),
                          {{QStringLiteral("t"), docType}})
            .asString(0);
    }
    // Attaches a small zipped XML of type fType to request rqId and returns the new id, which the
    // test uses as a file id in f parameters and delivery rows.
    int fileOf(int rqId, int fType)
    {
        return ZotraTestServer::addFile(admin, rqId, fType, ZotraTestServer::serverZip(admin, QStringLiteral("n.xml"), "<n/>"));
    }
    // Writes cs_ban straight into the customer row through the admin connection; the client
    // account has no way to do this.
    void setBan(int csId, int ban)
    {
        admin.execute(QStringLiteral("update customer set cs_ban = :b where cs_id = :cs"),
                      {{QStringLiteral("b"), ban}, {QStringLiteral("cs"), csId}});
    }
    // Column 0 is the failure count, column 1 is 1 while the lock time is still ahead of now(3),
    // and column 2 is cs_rounds.
    ResultSet customerRow(const QString &login)
    {
        return admin.open(QStringLiteral("select cs_failures, cs_lockuntil > now(3), cs_rounds from customer where cs_login = :l"),
                          {{QStringLiteral("l"), login}});
    }
    // A new connection of the client account, as another program run would open it.
    int authorizeAfresh(const QString &login, const QString &pass)
    {
        // A Session of its own with the same settings, so the login goes over a connection that
        // has no auth_session record of `session`.
        Session other;
        other.connection.settings = session.connection.settings;
        // Gives authorize's result: 1 when the login is accepted, 0 when refused.
        return other.authorize(login, pass, QString());
    }
};

// A blocked user reaches nothing with the published client account: every procedure that takes a
// login refuses, only the login itself answers (with cs_ban, for the client's blocking message).
TEST_F(AuthenticationTest, BlockedAccountIsRefusedByEveryProcedure)
{
    const QString login = QStringLiteral("t_banned");
    const QString pass = QStringLiteral("secret1");
    const int cs = ZotraTestServer::createCustomer(admin, login, pass, 2);
    // Grants both document types for 30 days, so en_getAllPermissions has rows once the ban is
    // lifted.
    admin.execute(QStringLiteral("insert into permission (cs_id, docType, dateOff) values (:cs, 'ЭГТД,ЭПИ', now() + interval 30 day)"),
                  {{QStringLiteral("cs"), cs}});
    // A certificate end date a year ahead gives en_checkCertDateOff a row to answer with.
    admin.execute(QStringLiteral("update customer set cs_certdateoff = now() + interval 1 year where cs_id = :cs"),
                  {{QStringLiteral("cs"), cs}});
    // Dated a day back, so the message is already shown by en_getMessages.
    admin.execute(QStringLiteral("insert into message (cs_id, msgText, dateOn) values (:cs, 'для t_banned', now() - interval 1 day)"),
                  {{QStringLiteral("cs"), cs}});
    admin.execute(QStringLiteral("insert into certificate (cs_id, cr_id, cr_blob) values (:cs, 'CR-1', 'der')"),
                  {{QStringLiteral("cs"), cs}});
    // Status 3 plus a registration number make this declaration the one that en2_revokeDoc,
    // e_getFilesList and en_checkfileguid act on.
    const int declaration = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 3);
    admin.execute(QStringLiteral("update request set rq_regno = 'R-1' where rq_id = :rq"), {{QStringLiteral("rq"), declaration}});
    // A type-5 file that is waiting for delivery feeds e1_getUVfiles and e_getfile; acknowledging
    // it later removes the delivery row.
    const int notice = fileOf(declaration, 5);
    admin.execute(QStringLiteral("insert into delivery (cs_id, f_id) values (:cs, :f)"),
                  {{QStringLiteral("cs"), cs}, {QStringLiteral("f"), notice}});
    const QString fileGuid = admin.open(QStringLiteral("select rq_fileguid from request where rq_id = :rq"),
                                        {{QStringLiteral("rq"), declaration}})
                                 .asString(0);
    // A second status-3 request that en6_replaceDoc can replace, leaving `declaration` for the
    // revoke.
    const int correctable = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 3);
    // Archived (true) with status 8, for e2_getArchiveFileList and e_getArchiveFile.
    const int archived = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 8, true);
    const int archivedFile = fileOf(archived, 8);
    const int epi = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭПИ"), 3);
    fileOf(epi, 0);

    // The two prepends put the login first and the password second, ahead of the call's own
    // parameters.
    const auto user = [&](ZotraParams more) {
        more.prepend({QStringLiteral("p"), pass});
        more.prepend({QStringLiteral("l"), login});
        return more;
    };
    // The file id "BANNED-NEW" belongs to the new upload only; en6_replaceDoc passes an empty one
    // and appends its rq.
    const auto uploadParams = [&](const QString &fileId) {
        return user({{QStringLiteral("pto"), officeFor(QStringLiteral("ЭГТД"))}, {QStringLiteral("f"), fileId}, {QStringLiteral("t"), QStringLiteral("ЭГТД")}, {QStringLiteral("b"), QByteArray("archive")}});
    };
    // ed_changepass sets the password to itself, so the unblocked pass leaves the login the same
    // for the calls after it.
    const QList<Call> calls {
        {"en_getAllPermissions", QStringLiteral("call en_getAllPermissions(:l, :p)"), user({}), Served::Rows},
        {"en3_getrqlist", QStringLiteral("call en3_getrqlist(:l, :p, '%%', 0)"), user({}), Served::Rows},
        {"en2_getarchive", QStringLiteral("call en2_getarchive(:l, :p, '%%', 0)"), user({}), Served::Rows},
        {"en_updmax", QStringLiteral("call en_updmax(:l, :p)"), user({}), Served::Rows},
        {"e_getfile", QStringLiteral("call e_getfile(:l, :p, :f)"), user({{QStringLiteral("f"), notice}}), Served::Rows},
        {"e_getArchiveFile", QStringLiteral("call e_getArchiveFile(:l, :p, :f)"), user({{QStringLiteral("f"), archivedFile}}),
         Served::Rows},
        {"e_getFilesList", QStringLiteral("call e_getFilesList(:l, :p, :rq)"), user({{QStringLiteral("rq"), declaration}}),
         Served::Rows},
        {"e_getArchiveFileList", QStringLiteral("call e_getArchiveFileList(:l, :p, :rq)"),
         user({{QStringLiteral("rq"), archived}}), Served::Rows},
        {"en_getMessages", QStringLiteral("call en_getMessages(:l, :p, 0, 0)"), user({}), Served::Rows},
        {"en_checkCertDateOff", QStringLiteral("call en_checkCertDateOff(:l, :p)"), user({}), Served::Rows},
        {"en_getcert", QStringLiteral("call en_getcert(:l, :p)"), user({}), Served::Rows},
        {"e1_getUVfiles", QStringLiteral("call e1_getUVfiles(:l, :p)"), user({}), Served::Rows},
        {"en_checkfileguid", QStringLiteral("call en_checkfileguid(:l, :p, :g)"), user({{QStringLiteral("g"), fileGuid}}),
         Served::Rows},
        {"e_getDTList", QStringLiteral("call e_getDTList(:l, :p, '')"), user({}), Served::Rows},
        {"en2_getEpiBlob", QStringLiteral("call en2_getEpiBlob(:l, :p, :rq)"), user({{QStringLiteral("rq"), epi}}), Served::Rows},
        {"en2_changeptodef", QStringLiteral("call en2_changeptodef(:l, :p, '06611', '', @result); select @result"), user({}),
         Served::ResultOne},
        {"ed_changepass", QStringLiteral("call ed_changepass(:l, :p, :p2, @result); select @result"),
         user({{QStringLiteral("p2"), pass}}), Served::ResultOne},
        {"en6_sendNewDoc",
         QStringLiteral("call en6_sendNewDoc(:l, :p, :pto, :f, 'ИСХ', :t, 1, '', '', '', '', '', '', '', '', 0, 0, :b, @result);"
                        " select @result"),
         uploadParams(QStringLiteral("BANNED-NEW")), Served::ResultZero},
        {"en6_replaceDoc",
         QStringLiteral("call en6_replaceDoc(:l, :p, :pto, :rq, 'ИСХ', :t, 1, '', '', '', '', '', '', '', 0, 0, :b, @result);"
                        " select @result"),
         uploadParams(QString()) << qMakePair(QStringLiteral("rq"), QVariant(correctable)), Served::ResultZero},
        {"en2_revokeDoc", QStringLiteral("call en2_revokeDoc(:l, :p, :rq, 'request', @result); select @result"),
         user({{QStringLiteral("rq"), declaration}}), Served::ResultZero},
        {"en2_updateEpi", QStringLiteral("call en2_updateEpi(:l, :p, :pto, :rq, 'epi', @result); select @result"),
         user({{QStringLiteral("pto"), officeFor(QStringLiteral("ЭПИ"))}, {QStringLiteral("rq"), epi}}), Served::ResultZero},
    };
    // Counts the customer's undelivered rows; it is 1 until an acknowledgement is accepted.
    const auto deliveryLeft = [&] {
        return admin.open(QStringLiteral("select count(*) from delivery where cs_id = :cs"), {{QStringLiteral("cs"), cs}}).asInt(0);
    };

    // Blocked first: nothing is answered, nothing is stored or changed.
    setBan(cs, 1);
    // Snapshot so that a refused en6_sendNewDoc can be shown to have stored no request.
    const int requestsBefore = admin.open(QStringLiteral("select count(*) from request where cs_id = :cs"),
                                          {{QStringLiteral("cs"), cs}})
                                   .asInt(0);
    // Refused means no rows, @result 0 for the ResultOne calls and -20 for the ResultZero calls.
    for (const Call &c : calls) {
        const ResultSet r = session.connection.open(c.sql, c.params);
        switch (c.served) {
        case Served::Rows: EXPECT_EQ(r.rowCount(), 0) << c.what; break;
        case Served::ResultOne: EXPECT_EQ(r.asInt(0), 0) << c.what; break;
        case Served::ResultZero: EXPECT_EQ(r.asInt(0), -20) << c.what; break;
        }
    }
    // e1_setUVfiles gives no result to check; its effect shows only in deliveryLeft.
    const auto acknowledge = [&] {
        session.connection.open(QStringLiteral("call e1_setUVfiles(:l, :p, :f)"), user({{QStringLiteral("f"), notice}}));
    };
    // While blocked the acknowledgement must leave the delivery in place.
    acknowledge();
    EXPECT_EQ(deliveryLeft(), 1);
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from request where cs_id = :cs"), {{QStringLiteral("cs"), cs}}).asInt(0),
              requestsBefore);
    // All three requests are still at status 3, so the refused revoke, replace and EPI update
    // changed nothing.
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from request where rq_status <> 3 and rq_id in (:a, :b, :c)"),
                         {{QStringLiteral("a"), declaration}, {QStringLiteral("b"), correctable}, {QStringLiteral("c"), epi}})
                  .asInt(0),
              0);

    // The login answers the blocked user with the row that says so.
    ASSERT_EQ(session.authorize(login, pass, QString()), 1);
    // Login answers a blocked user too, and the client reads the ban from that row to show its
    // message.
    EXPECT_EQ(session.user.userBan, 1);

    // The same calls serve the user once unblocked: the refusals above were the block's.
    setBan(cs, 0);
    // The same list again with the ban cleared; every refusal above turns into service, which ties
    // it to the block.
    for (const Call &c : calls) {
        const ResultSet r = session.connection.open(c.sql, c.params);
        switch (c.served) {
        case Served::Rows: EXPECT_GT(r.rowCount(), 0) << c.what; break;
        case Served::ResultOne: EXPECT_EQ(r.asInt(0), 1) << c.what; break;
        case Served::ResultZero: EXPECT_EQ(r.asInt(0), 0) << c.what; break;
        }
    }
    acknowledge();
    // Now accepted, the acknowledgement removes the one delivery row.
    EXPECT_EQ(deliveryLeft(), 0);
}

TEST_F(AuthenticationTest, PasswordIsKeptAsASlowKey)
{
    ZotraTestServer::createCustomer(admin, QStringLiteral("t_key"), QStringLiteral("secret1"), 2);
    const ResultSet r = admin.open(QStringLiteral("select cs_hash, cs_salt, cs_rounds from customer where cs_login = 't_key'"));
    // 64 characters is a 32-byte key written in hex.
    EXPECT_EQ(r.asString(0).size(), 64);
    EXPECT_EQ(r.asString(1).size(), 32);
    // At least 1000 derivation rounds are stored with the key.
    EXPECT_GE(r.asInt(2), 1000);
    // Not a single salted SHA-256 any more.
    const ResultSet single = admin.open(QStringLiteral("select sha2(concat(cs_salt, 'secret1'), 256) = cs_hash from customer "
                                                       "where cs_login = 't_key'"));
    // 0 means the stored hash is not a single salted SHA-256 of the password.
    EXPECT_EQ(single.asInt(0), 0);

    // A login with the right password on a new connection stays within tens of milliseconds: the
    // best of five, so that a busy machine (this one runs many builds at once) does not decide.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        Session fresh;
        fresh.connection.settings = session.connection.settings;
        // Connecting comes before the timer starts, so only the login is timed.
        fresh.connection.connect();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(fresh.authorize(QStringLiteral("t_key"), QStringLiteral("secret1"), QString()), 1);
        best = std::min(best, t.elapsed());
    }
    // The fastest of the five logins must finish within 150 ms.
    EXPECT_LT(best, 150) << "ms for a login";
}

// The key is derived once per connection and user: later calls of the connection are checked
// against the server's own record of that login, which the client account cannot write.
TEST_F(AuthenticationTest, LaterCallsOfAConnectionAreCheckedAgainstItsRecord)
{
    const int cs = ZotraTestServer::createCustomer(admin, QStringLiteral("t_once"), QStringLiteral("secret1"), 2);
    ASSERT_EQ(session.authorize(QStringLiteral("t_once"), QStringLiteral("secret1"), QString()), 1);
    // Right after a login there is exactly one record for this connection id and this customer.
    const ResultSet record = admin.open(QStringLiteral("select count(*) from auth_session where conn_id = :c and cs_id = :cs"),
                                        {{QStringLiteral("c"), qulonglong(session.connection.sessionId())},
                                         {QStringLiteral("cs"), cs}});
    EXPECT_EQ(record.asInt(0), 1);

    // Spoil the salt: a derivation could no longer match, so a call that still passes did not derive.
    admin.execute(QStringLiteral("update customer set cs_salt = 'spoilt' where cs_id = :cs"), {{QStringLiteral("cs"), cs}});
    // The same connection still passes after the salt is spoilt, so it was checked against its
    // record and not derived again.
    EXPECT_EQ(session.authorize(QStringLiteral("t_once"), QStringLiteral("secret1"), QString()), 1);
    // A new connection has no record and must derive the key, which the spoilt salt makes fail.
    EXPECT_EQ(authorizeAfresh(QStringLiteral("t_once"), QStringLiteral("secret1")), 0);
    // The record holds for that password only.
    EXPECT_EQ(session.authorize(QStringLiteral("t_once"), QStringLiteral("secret2"), QString()), 0);

    // A new password (set elsewhere) ends what the connection proved before.
    admin.execute(QStringLiteral("call zotra_admin.set_password('t_once', 'secret3')"));
    // After set_password the old password is refused even on a connection that had proved it.
    EXPECT_EQ(session.authorize(QStringLiteral("t_once"), QStringLiteral("secret1"), QString()), 0);
    // The new password is accepted on the same connection.
    EXPECT_EQ(session.authorize(QStringLiteral("t_once"), QStringLiteral("secret3"), QString()), 1);

    // The client account cannot forge a record.
    for (const QString &sql : {QStringLiteral("insert into auth_session values (connection_id(), 1, '', '', '', now())"),
                               QStringLiteral("update auth_session set cs_id = 1"), QStringLiteral("delete from auth_session")}) {
        // Each statement must throw; getting through to the next line is the failure.
        try {
            session.connection.execute(sql);
            ADD_FAILURE() << "the client account wrote: " << sql.toStdString();
        } catch (const ZotraError &e) {
            // 1142 is the server's table-access-denied error for the client account.
            EXPECT_EQ(e.code(), 1142) << e.message().toStdString();
        }
    }
}

TEST_F(AuthenticationTest, RepeatedFailuresLockTheAccountForAWhile)
{
    const QString login = QStringLiteral("t_guess");
    ZotraTestServer::createCustomer(admin, login, QStringLiteral("secret1"), 2);
    // Four failures and a success: the row of failures ends, nothing is locked.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(authorizeAfresh(login, QStringLiteral("guess%1").arg(i)), 0);
    // Each refused guess on a fresh connection adds one to the failure count.
    EXPECT_EQ(customerRow(login).asInt(0), 4);
    ASSERT_EQ(authorizeAfresh(login, QStringLiteral("secret1")), 1);
    // A success below five failures resets the count to 0 and sets no lock.
    EXPECT_EQ(customerRow(login).asInt(0), 0);

    // Five in a row lock the account: even the right password is refused for a while.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(authorizeAfresh(login, QStringLiteral("guess%1").arg(i)), 0);
    // After the fifth failure in a row the lock time lies in the future.
    EXPECT_EQ(customerRow(login).asInt(1), 1);
    // Even the right password is refused while the lock lasts.
    EXPECT_EQ(authorizeAfresh(login, QStringLiteral("secret1")), 0);
    EXPECT_EQ(customerRow(login).asInt(0), 5) << "an attempt while locked is not even checked";

    // When the lock has run out the right password opens the account again.
    admin.execute(QStringLiteral("update customer set cs_lockuntil = now(3) - interval 1 second where cs_login = :l"),
                  {{QStringLiteral("l"), login}});
    // With the lock time moved a second into the past, the right password passes again and the
    // count goes back to 0.
    EXPECT_EQ(authorizeAfresh(login, QStringLiteral("secret1")), 1);
    EXPECT_EQ(customerRow(login).asInt(0), 0);
}

} // namespace
