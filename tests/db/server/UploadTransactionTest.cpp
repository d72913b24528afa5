/*
 * Checks against a running test server that an upload is stored whole or not at all, and that
 * uploads of one file identifier leave at most one current document per account. SetUp logs the
 * fixture's session into an account made through the administrator connection and picks an office;
 * declaration() builds each upload, and requests() and files() count the stored rows through the
 * administrator connection. Failures are forced by triggers that tests create on the server's
 * tables and TearDown drops, so none outlives its test. raceOnce gives every uploader its own
 * session and releases all threads together before they send.
 */
#include "SubmissionAccounts.h"
#include "ZotraTestServer.h"
#include "server/SubmissionCalls.h"
#include "server/ZotraError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The server stores an upload whole or not at all, and a user's current documents never share
// a file identifier, however the uploads meet.
class UploadTransactionTest : public ZotraSessionTest
{
protected:
    // The base SetUp must come first: it fills the client settings and opens the administrator
    // connection that createAccount and the office query below use. A failed login is fatal, so
    // gtest skips the test body.
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        account = createAccount(admin, QStringLiteral("t_atomic"), QStringLiteral("2900000000000199"),
                                QStringLiteral("ЭГТД,ЭПИ"));
        ASSERT_TRUE(logIn(session, session.connection.settings, account));
        // The lowest pto_code for the declaration kind, so every run sends to the same office.
        office = admin.open(QStringLiteral("select pto_code from pto_doctype where doc_type = 'ЭГТД' order by pto_code limit 1"))
                     .asString(0);
    }
    // Both triggers are dropped every time, and "if exists" lets tests that made none pass
    // through. A trigger left behind would keep refusing uploads in the tests that follow.
    void TearDown() override
    {
        admin.execute(QStringLiteral("drop trigger if exists zotra.t_refuse_file"));
        admin.execute(QStringLiteral("drop trigger if exists zotra.t_refuse_request"));
    }
    // The remark carries the file identifier so a test can see whether a correction overwrote it:
    // "CORR-0001" gives "ИСХ-CORR-0001".
    UploadInfo declaration(const QString &fileId)
    {
        UploadInfo d;
        d.docType = QStringLiteral("ЭГТД");
        d.selectedPTO = office;
        d.fileId = fileId;
        d.remark = QStringLiteral("ИСХ-") + fileId;
        d.g05 = 1;
        return d;
    }
    // Binds the fixture account to :cs and the identifier to :f, and returns the first column of
    // the first row.
    int count(const QString &sql, const QString &fileId)
    {
        return admin.open(sql, {{QStringLiteral("cs"), account.id}, {QStringLiteral("f"), fileId}}).asInt(0);
    }
    int requests(const QString &fileId)
    {
        return count(QStringLiteral("select count(*) from request where cs_id = :cs and rq_fileguid = :f"), fileId);
    }
    // Counts files through their request, so only files of this account's requests with that
    // identifier are counted.
    int files(const QString &fileId)
    {
        return count(QStringLiteral("select count(*) from rq_file f join request r on r.rq_id = f.rq_id "
                                    "where r.cs_id = :cs and r.rq_fileguid = :f"),
                     fileId);
    }
    // A storage failure in the middle of an upload: the server cannot store this archive (the
    // trigger empties a column that may not be empty).
    void refuseArchive(const QByteArray &archive)
    {
        // The archive is written into the trigger as a hex literal, so only an insert carrying
        // exactly these bytes has its blob set to null; any other archive is stored. For example,
        // the bytes "ab" become X'6162'.
        admin.execute(QStringLiteral("create trigger zotra.t_refuse_file before insert on zotra.rq_file for each row "
                                     "set new.f_blob = if(new.f_blob = %1, null, new.f_blob)")
                          .arg(QString::fromLatin1("X'" + archive.toHex() + "'")));
    }

    // A document sent and accepted (status 3); its rq_id, 0 when the upload failed.
    int acceptedDocument(const QString &fileId)
    {
        // Returns 0 so callers can stop with ASSERT_GT before they use the id.
        if (SubmissionCalls(session).sendNewDocument(declaration(fileId), "original").errCode != 0)
            return 0;
        const int rq = SubmissionCalls(session).checkFileGuid(fileId).rqId;
        // Sets the status directly through the administrator, without going through the server's
        // own steps.
        admin.execute(QStringLiteral("update request set rq_status = 3 where rq_id = :rq"), {{QStringLiteral("rq"), rq}});
        return rq;
    }
    // Uploads of one file from several connections at once: exactly one is stored.
    void raceOnce(const QString &fileId, int uploaders);

    // Made in SetUp; its login opens every session and its id scopes every count.
    TestAccount account;
    QString office;
};

TEST_F(UploadTransactionTest, ConcurrentUploadsOfOneFileStoreOneDocument)
{
    // Two rounds with distinct identifiers (RACE-0, RACE-1), since a second race on one identifier
    // would meet the document the first round stored.
    constexpr int uploaders = 8;
    for (int round = 0; round < 2; ++round)
        raceOnce(QStringLiteral("RACE-%1").arg(round), uploaders);
}

void UploadTransactionTest::raceOnce(const QString &fileId, int uploaders)
{
    // Each uploader has its own session on the same account, so the uploads reach the server over
    // separate connections. A failed ASSERT here returns only from raceOnce.
    std::vector<std::unique_ptr<Session>> sessions;
    for (int i = 0; i < uploaders; ++i) {
        sessions.push_back(std::make_unique<Session>());
        ASSERT_TRUE(logIn(*sessions.back(), session.connection.settings, account));
    }
    // A spin barrier: each thread counts itself in and then waits until all have arrived.
    std::atomic<int> ready {0};
    std::vector<ResultStatus> results(uploaders);
    std::vector<std::thread> threads;
    for (int i = 0; i < uploaders; ++i) {
        // Captures by reference, but i by value, so each thread keeps its own index.
        threads.emplace_back([&, i] {
            ++ready;
            // Busy wait so all uploads start at about the same moment. Without it, early threads
            // could finish before later ones begin, and the uploads would not overlap.
            while (ready.load() < uploaders) {
            }
            // Each thread writes only its own slot of a vector sized before any thread started, so
            // no lock is needed and nothing reallocates.
            results[size_t(i)] = SubmissionCalls(*sessions[size_t(i)]).sendNewDocument(declaration(fileId), "archive");
        });
    }
    // Results are read only after every thread has joined.
    for (auto &t : threads)
        t.join();
    int stored = 0;
    for (const ResultStatus &r : results) {
        if (r.errCode == 0) {
            ++stored;
        } else {
            // Every losing upload must fail with the same code and the same message, not with some
            // other error.
            EXPECT_EQ(r.errCode, -98);
            EXPECT_TRUE(r.errText.contains(QStringLiteral("уже передан"))) << r.errText.toStdString();
        }
    }
    // Exactly one success, and exactly one request row and one file row behind it.
    EXPECT_EQ(stored, 1) << fileId.toStdString();
    EXPECT_EQ(requests(fileId), 1) << fileId.toStdString();
    EXPECT_EQ(files(fileId), 1) << fileId.toStdString();
}

TEST_F(UploadTransactionTest, FileIdentifierIsUniqueAmongCurrentDocumentsOnly)
{
    const QString fileId = QStringLiteral("UNIQ-0001");
    ASSERT_EQ(SubmissionCalls(session).sendNewDocument(declaration(fileId), "first").errCode, 0);
    // The database itself refuses a second current document of the file, whoever writes it.
    const auto insertCurrent = [&] {
        admin.execute(QStringLiteral("insert into request (cs_id, rq_dateof, rq_fileguid, rq_docguid, rq_type, rq_update) "
                                     "values (:cs, now(), :f, uuid(), 'ЭГТД', now(3))"),
                      {{QStringLiteral("cs"), account.id}, {QStringLiteral("f"), fileId}});
    };
    try {
        insertCurrent();
        ADD_FAILURE() << "a second current document with the same file identifier was stored";
    } catch (const ZotraError &e) {
        // The error code the test takes for a duplicate-key refusal.
        EXPECT_EQ(e.code(), 1062) << e.message().toStdString();
    }
    // Once archived, the identifier is free again; another user's identifiers are no concern.
    admin.execute(QStringLiteral("update request set rq_archived = 1 where cs_id = :cs and rq_fileguid = :f"),
                  {{QStringLiteral("cs"), account.id}, {QStringLiteral("f"), fileId}});
    // Succeeds because the first document is now archived; the account then has two rows with this
    // identifier, one archived and one current.
    ASSERT_EQ(SubmissionCalls(session).sendNewDocument(declaration(fileId), "second").errCode, 0);
    EXPECT_EQ(requests(fileId), 2);
    const int other = ZotraTestServer::createCustomer(admin, QStringLiteral("t_atomic2"), QStringLiteral("secret1"), 2);
    // The same identifier under a different account must be accepted, so uniqueness holds per
    // account.
    EXPECT_NO_THROW(admin.execute(QStringLiteral("insert into request (cs_id, rq_dateof, rq_fileguid, rq_docguid, rq_type, rq_update) "
                                                 "values (:cs, now(), :f, uuid(), 'ЭГТД', now(3))"),
                                  {{QStringLiteral("cs"), other}, {QStringLiteral("f"), fileId}}));
}

TEST_F(UploadTransactionTest, FailedUploadLeavesNoHalfDocument)
{
    const QString fileId = QStringLiteral("HALF-0001");
    refuseArchive("refused archive");
    // Fails when the file row is inserted, after the request row has been written.
    const ResultStatus st = SubmissionCalls(session).sendNewDocument(declaration(fileId), "refused archive");
    EXPECT_EQ(st.errCode, -98);
    EXPECT_TRUE(st.errText.contains(QStringLiteral("f_blob"))) << st.errText.toStdString();
    // No request row is left, so the request insert was undone together with the refused file
    // insert.
    EXPECT_EQ(requests(fileId), 0);
    // The identifier is not taken by the failed attempt.
    EXPECT_EQ(SubmissionCalls(session).sendNewDocument(declaration(fileId), "good archive").errCode, 0);
    EXPECT_EQ(files(fileId), 1);
}

TEST_F(UploadTransactionTest, FailedCorrectionLeavesTheDocumentAsItWas)
{
    const QString fileId = QStringLiteral("CORR-0001");
    const int rq = acceptedDocument(fileId);
    ASSERT_GT(rq, 0);
    refuseArchive("refused correction");
    UploadInfo correction = declaration(fileId);
    correction.existId = rq;
    correction.remark = QStringLiteral("ИСПРАВЛЕНО");
    // The correction points at the accepted document through existId and is refused when its file
    // is stored.
    EXPECT_EQ(SubmissionCalls(session).replaceDocument(correction, "refused correction").errCode, -98);
    const ResultSet r = admin.open(QStringLiteral("select rq_status, rq_remark from request where rq_id = :rq"),
                                   {{QStringLiteral("rq"), rq}});
    // Status and remark keep their values from before the correction, and no extra file was added.
    EXPECT_EQ(r.asInt(0), 3);
    EXPECT_EQ(r.asString(1), QStringLiteral("ИСХ-") + fileId);
    EXPECT_EQ(files(fileId), 1);
}

TEST_F(UploadTransactionTest, FailedRevocationStoresNoRequest)
{
    const QString fileId = QStringLiteral("REVK-0001");
    const int rq = acceptedDocument(fileId);
    ASSERT_GT(rq, 0);
    // The status change after the stored request fails.
    admin.execute(QStringLiteral("create trigger zotra.t_refuse_request before update on zotra.request for each row "
                                 "set new.rq_type = if(new.rq_id = %1 and new.rq_status = 16, null, new.rq_type)")
                      .arg(rq));
    try {
        // Calls the procedure directly over the session's own connection; the trigger makes it
        // throw.
        session.connection.open(QStringLiteral("call en2_revokeDoc(:l, :p, :rq, 'revocation', @result); select @result"),
                                {{QStringLiteral("l"), account.login}, {QStringLiteral("p"), account.login}, {QStringLiteral("rq"), rq}});
        ADD_FAILURE() << "the revocation went through";
    } catch (const ZotraError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("rq_type"))) << e.message().toStdString();
    }
    // Neither the file of type 23 nor the status change may remain: the whole revocation was
    // undone.
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from rq_file where rq_id = :rq and f_type = 23"),
                         {{QStringLiteral("rq"), rq}})
                  .asInt(0),
              0);
    EXPECT_EQ(admin.open(QStringLiteral("select rq_status from request where rq_id = :rq"), {{QStringLiteral("rq"), rq}}).asInt(0), 3);
}

} // namespace
