/*
 * Tests SubmissionCalls, the upload and lookup calls made through a logged-in Session, against the
 * test database. SubmissionTest creates customer t_send with valid, expired and blocked
 * permissions, logs in and builds an archive holding every byte value. Its helpers build uploads
 * with unique file ids, count the customer's requests and read back stored blobs through the admin
 * connection. RevisionTest adds an ЭПИ permission for revocation and rerouting tests.
 * UploadResultTest points the session at a separate database whose upload procedures return chosen
 * values, to check how the result is read.
 */
#include "ZotraTestServer.h"
#include "server/DocumentListCalls.h"
#include "server/SubmissionCalls.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class SubmissionTest : public ZotraSessionTest
{
protected:
    // The base SetUp runs first so that admin and session are ready before customers and
    // permissions are added.
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        cs = ZotraTestServer::createCustomer(admin, QStringLiteral("t_send"), QStringLiteral("secret1"), 2);
        // One permission row can list several kinds, separated by commas.
        addPermission(QStringLiteral("ЭГТД,ЭДТТ"), 30, false);
        // Minus one day puts dateOff in the past, so this kind must be refused as expired.
        addPermission(QStringLiteral("ЭДТС"), -1, false); // expired
        addPermission(QStringLiteral("ЭУВР"), 30, true);  // blocked
        addPermission(QStringLiteral("ЭГС"), 30, false);
        // An ASSERT in SetUp ends the test before its body when the login fails.
        ASSERT_EQ(session.authorize(QStringLiteral("t_send"), QStringLiteral("secret1"), QString()), 1);
        for (int i = 0; i < 256; ++i)
            archive.append(char(i)); // every byte value, zeros included
    }
    void addPermission(const QString &types, int days, bool blocked)
    {
        // The day count is bound into the interval expression, so a negative value gives a past
        // date.
        admin.execute(QStringLiteral("insert into permission (cs_id, docType, dateOff, isBlocked) "
                                     "values (:cs, :t, now() + interval :d day, :b)"),
                      {{QStringLiteral("cs"), cs}, {QStringLiteral("t"), types}, {QStringLiteral("d"), days}, {QStringLiteral("b"), blocked ? 1 : 0}});
    }
    UploadInfo document(const char *type, const char *pto)
    {
        UploadInfo d;
        d.docType = QString::fromUtf8(type);
        d.selectedPTO = QString::fromLatin1(pto);
        // The file id is "F" and the serial zero-padded to 31 digits, for example F000…0001 for
        // the first call. The pre-increment makes every call in a test unique, so duplicates arise
        // only when an UploadInfo is reused on purpose.
        d.fileId = QStringLiteral("F%1").arg(++serial, 31, 10, QLatin1Char('0'));
        d.remark = QStringLiteral("ИСХ/%1").arg(serial);
        // g05 comes back as the list row's goodsCount.
        d.g05 = 3;
        return d;
    }
    int requestCount()
    {
        // Counts only rows of this fixture's customer, so rows made for other customers do not
        // affect the before-and-after comparisons.
        return admin.open(QStringLiteral("select count(*) from request where cs_id = :cs"), {{QStringLiteral("cs"), cs}}).asInt(0);
    }
    QByteArray storedArchive(int rqId)
    {
        // Type 0 rows hold the archive; taking the highest f_id returns the newest after a
        // correction adds another.
        return admin.open(QStringLiteral("select f_blob from rq_file where rq_id = :rq and f_type = 0 order by f_id desc limit 1"),
                          {{QStringLiteral("rq"), rqId}})
            .asBytes(0);
    }

    // Customer id returned by createCustomer, used to scope permission inserts and request counts.
    int cs = 0;
    // Counter behind document()'s unique file ids and remarks.
    int serial = 0;
    QByteArray archive;
};

TEST_F(SubmissionTest, OfficesOfAKind)
{
    // Collects only the office codes, keeping the server's order.
    auto codes = [&](const char *type, const char *ptoDef) {
        QStringList c;
        for (const CustomsOffice &p : SubmissionCalls(session).getPtoList(QString::fromUtf8(type), QString::fromLatin1(ptoDef)))
            c << p.ptoCode;
        return c;
    };
    // With no default office, every office processing the kind is listed.
    EXPECT_EQ(codes("ЭДТТ", ""), (QStringList {QStringLiteral("06650"), QStringLiteral("07270")}));
    EXPECT_EQ(codes("ЭДТТ", "07270"), QStringList {QStringLiteral("07270")}); // the document's own office
    // 06611 does not process ЭДТТ, so it does not narrow the list.
    EXPECT_EQ(codes("ЭДТТ", "06611"), (QStringList {QStringLiteral("06650"), QStringLiteral("07270")}));
    EXPECT_TRUE(codes("НЕТ", "").isEmpty());
    EXPECT_EQ(SubmissionCalls(session).getPtoList(QStringLiteral("ЭДТТ"), QString()).first().ptoName, QStringLiteral("ПТО «Ломарево-автодорожный»"));
}

TEST_F(SubmissionTest, NewDocumentIsStoredUnchangedWithStatus1)
{
    const UploadInfo d = document("ЭГТД", "06611");
    // Before the upload the file id is unknown and gives rqId 0.
    EXPECT_EQ(SubmissionCalls(session).checkFileGuid(d.fileId).rqId, 0);
    const ResultStatus st = SubmissionCalls(session).sendNewDocument(d, archive);
    ASSERT_EQ(st.errCode, 0) << st.errText.toStdString();
    EXPECT_TRUE(st.errText.isEmpty());

    const FileGuidCheck check = SubmissionCalls(session).checkFileGuid(d.fileId);
    ASSERT_GT(check.rqId, 0);
    EXPECT_EQ(check.rqStatus, 1);
    // The stored blob must equal the archive byte for byte, zero bytes included.
    EXPECT_EQ(storedArchive(check.rqId), archive);

    DocumentListCalls lists(session);
    const QList<DocumentRow> rows = lists.currentPage(QString(), 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].rqId, check.rqId);
    EXPECT_EQ(rows[0].remark, d.remark);
    EXPECT_EQ(rows[0].officeCode, QStringLiteral("06611"));
    EXPECT_EQ(rows[0].goodsCount, 3);
    EXPECT_EQ(lists.latestChange().id, check.rqId);
    // Allows a minute's difference between the database clock and the test host.
    EXPECT_LE(qAbs(lists.latestChange().updated.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(SubmissionTest, RefusedUploadsStoreNothing)
{
    // Each case makes one refused upload and gives the code it must return.
    struct {
        const char *what, *type, *pto;
        bool wrongPassword, emptyArchive;
        int code;
    } cases[] = {
        {"wrong password", "ЭГТД", "06611", true, false, -20},
        {"kind without permission", "ЭПИ", "06650", false, false, -11},
        {"expired permission", "ЭДТС", "06611", false, false, -11},
        {"blocked permission", "ЭУВР", "06611", false, false, -11},
        {"empty kind", "", "06611", false, false, -11},
        {"office not processing the kind", "ЭГТД", "06650", false, false, -10},
        {"empty archive", "ЭГТД", "06611", false, true, -98},
    };
    for (const auto &c : cases) {
        const int before = requestCount();
        // The password is set on every pass so a wrong one from an earlier case does not carry
        // over.
        session.user.uPass = c.wrongPassword ? QStringLiteral("wrong") : QStringLiteral("secret1");
        const ResultStatus st = SubmissionCalls(session).sendNewDocument(document(c.type, c.pto), c.emptyArchive ? QByteArray() : archive);
        EXPECT_EQ(st.errCode, c.code) << c.what;
        // Only -98 carries a message; the other refusals give a code with empty text.
        EXPECT_EQ(st.errCode == -98, !st.errText.isEmpty()) << c.what;
        // A refusal must not leave a request row behind.
        EXPECT_EQ(requestCount(), before) << c.what;
    }
    // The same file twice is refused with the server's text; the first stays.
    session.user.uPass = QStringLiteral("secret1");
    const UploadInfo d = document("ЭГТД", "06611");
    ASSERT_EQ(SubmissionCalls(session).sendNewDocument(d, archive).errCode, 0);
    // The same UploadInfo, and so the same file id, is sent a second time.
    const ResultStatus again = SubmissionCalls(session).sendNewDocument(d, archive);
    EXPECT_EQ(again.errCode, -98);
    EXPECT_TRUE(again.errText.contains(QStringLiteral("идентификатором файла"))) << again.errText.toStdString();
}

TEST_F(SubmissionTest, CorrectionOnlyInCorrectableStatuses)
{
    const UploadInfo original = document("ЭГТД", "06611");
    ASSERT_EQ(SubmissionCalls(session).sendNewDocument(original, archive).errCode, 0);
    const int rq = SubmissionCalls(session).checkFileGuid(original.fileId).rqId;
    // A request of a different customer, for the "another user's document" case.
    const int other = ZotraTestServer::addDocument(
        admin, ZotraTestServer::createCustomer(admin, QStringLiteral("t_other"), QStringLiteral("secret1"), 2),
        QStringLiteral("ЭГТД"), 3);
    auto setStatus = [&](int s) {
        admin.execute(QStringLiteral("update request set rq_status = :s where rq_id = :rq"),
                      {{QStringLiteral("s"), s}, {QStringLiteral("rq"), rq}});
    };
    // Cases run in order on one request, with the accepted ones last because each of them changes
    // the stored archive.
    struct {
        const char *what;
        int status, rqId;
        int code;
    } cases[] = {
        {"status 8 is final", 8, rq, -13},
        {"status 2 is not correctable", 2, rq, -13},
        {"unknown document", 3, 999999, -12},
        {"another user's document", 3, other, -12},
        {"status 3 is correctable", 3, rq, 0},
        {"status 28 is correctable", 28, rq, 0},
    };
    for (const auto &c : cases) {
        setStatus(c.status);
        // The copy keeps the original file id; existId picks the request to replace.
        UploadInfo correction = original;
        correction.existId = c.rqId;
        correction.remark = QStringLiteral("ИСПР-%1").arg(c.status);
        // One byte equal to the status is appended, so each accepted correction stores a distinct
        // archive, 257 bytes ending in 3 and then in 28.
        QByteArray changed = archive;
        changed.append(char(c.status));
        const ResultStatus st = SubmissionCalls(session).replaceDocument(correction, changed);
        EXPECT_EQ(st.errCode, c.code) << c.what;
        if (c.code == 0) {
            // An accepted correction puts the request back into status 1.
            EXPECT_EQ(SubmissionCalls(session).checkFileGuid(original.fileId).rqStatus, 1) << c.what;
            EXPECT_EQ(storedArchive(rq), changed) << c.what;
        }
    }
    // After the loop the request is in status 28, which is correctable, so only the wrong password
    // can cause -20.
    UploadInfo correction = original;
    correction.existId = rq;
    session.user.uPass = QStringLiteral("wrong");
    EXPECT_EQ(SubmissionCalls(session).replaceDocument(correction, archive).errCode, -20);
}

TEST_F(SubmissionTest, GuaranteeFieldsOnlyWithCarrierDetails)
{
    // These setup values are set on the session directly and must reach the request only when
    // carrier details are present.
    session.setup.ptoDepartment = QStringLiteral("06611");
    session.setup.branchId = 4;
    for (bool withDetails : {false, true}) {
        UploadInfo d = document("ЭГС", "06611");
        d.hasAddCertInfo = withDetails;
        d.ctGuid = QStringLiteral("ct");
        d.csGuid = QStringLiteral("cs");
        d.ts1Guid = QStringLiteral("ts1");
        d.ts2Guid = QStringLiteral("ts2");
        d.guaranteeNum = QStringLiteral("Г-1");
        d.summOf = 150000;
        ASSERT_EQ(SubmissionCalls(session).sendNewDocument(d, archive).errCode, 0);
        const ResultSet r = admin.open(
            QStringLiteral("select rq_ctguid, rq_ts2guid, rq_ptodept, rq_guarantee, rq_summof, rq_branchid, rq_mac "
                           "from request where rq_fileguid = :f"),
            {{QStringLiteral("f"), d.fileId}});
        // Without details the guarantee columns stay empty or zero even though the UploadInfo
        // fields are filled; ts1Guid and the cs guid are not read back.
        EXPECT_EQ(r.asString(0), withDetails ? QStringLiteral("ct") : QString());
        EXPECT_EQ(r.asString(1), withDetails ? QStringLiteral("ts2") : QString());
        EXPECT_EQ(r.asString(2), withDetails ? QStringLiteral("06611") : QString());
        EXPECT_EQ(r.asString(3), withDetails ? QStringLiteral("Г-1") : QString());
        EXPECT_EQ(r.asInt(4), withDetails ? 150000 : 0);
        EXPECT_EQ(r.asInt(5), withDetails ? 4 : 0);
        // The adapter address is stored in both passes.
        EXPECT_EQ(r.asString(6), session.adapterAddress);
    }
}

TEST_F(SubmissionTest, TransportFailureIsMinus98)
{
    // After disconnecting, the next call has to reconnect, and port 1 makes that fail.
    session.connection.disconnect();
    session.connection.settings.port = 1;
    const ResultStatus st = SubmissionCalls(session).sendNewDocument(document("ЭГТД", "06611"), archive);
    // A transport failure is reported like a server error, as -98 with a message.
    EXPECT_EQ(st.errCode, -98);
    EXPECT_FALSE(st.errText.isEmpty());
}

TEST_F(SubmissionTest, DialogChecks)
{
    const int decl = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 5);
    admin.execute(QStringLiteral("update request set rq_regno = '06611/010126/0000001' where rq_id = :id"),
                  {{QStringLiteral("id"), decl}});
    const QString guid = admin.open(QStringLiteral("select rq_docguid from request where rq_id = :id"),
                                    {{QStringLiteral("id"), decl}})
                             .asString(0);
    // The declaration's guid gets one linked UNP, 290000003.
    admin.execute(QStringLiteral("insert into request_unp (rq_docguid, unp4) values (:g, '290000003')"),
                  {{QStringLiteral("g"), guid}});
    // A row with no UNP columns filled, so no list can match it.
    admin.execute(QStringLiteral("insert into request_unp (rq_docguid) values ('all-empty')"));

    struct {
        const char *docGuid;
        const char *unpList;
        bool result;
    } unpCases[] = {
        {nullptr, "190000001,290000003", true},
        {nullptr, "190000001", false},
        {"all-empty", "190000001,290000003", false},
        {"no-such-declaration", "290000003", false},
    };
    for (const auto &c : unpCases)
        EXPECT_EQ(SubmissionCalls(session).checkUnpList(c.docGuid ? QString::fromLatin1(c.docGuid) : guid, QString::fromLatin1(c.unpList)),
                  c.result)
            << (c.docGuid ? c.docGuid : "own");

    admin.execute(QStringLiteral("insert into ignore_transport values ('06611/010126/0000001')"));
    EXPECT_TRUE(SubmissionCalls(session).isIgnoreTransport(QStringLiteral("06611/010126/0000001")));
    EXPECT_FALSE(SubmissionCalls(session).isIgnoreTransport(QStringLiteral("06611/010126/0000002")));

    // Guarantee certificates by registration number: the client variant knows those in force only.
    const int inForce = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГС"), 8);
    const int pending = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГС"), 3);
    // Registration numbers are "ГС/" plus the request id, built the same way by the lookups below.
    admin.execute(QStringLiteral("update request set rq_regno = concat('ГС/', rq_id) where rq_id in (:a, :b)"),
                  {{QStringLiteral("a"), inForce}, {QStringLiteral("b"), pending}});
    auto docGuid = [&](int id) {
        return admin.open(QStringLiteral("select rq_docguid from request where rq_id = :id"), {{QStringLiteral("id"), id}}).asString(0);
    };
    EXPECT_EQ(SubmissionCalls(session).getGuaranteeId(QStringLiteral("ГС/%1").arg(inForce)), docGuid(inForce));
    EXPECT_EQ(SubmissionCalls(session).getGuaranteeIdClient(QStringLiteral("ГС/%1").arg(inForce)), docGuid(inForce));
    EXPECT_EQ(SubmissionCalls(session).getGuaranteeId(QStringLiteral("ГС/%1").arg(pending)), docGuid(pending));
    // The client variant gives an empty result for a certificate that is not in force.
    EXPECT_EQ(SubmissionCalls(session).getGuaranteeIdClient(QStringLiteral("ГС/%1").arg(pending)), QString());
    EXPECT_EQ(SubmissionCalls(session).getGuaranteeId(QStringLiteral("ГС/0")), QString());
    EXPECT_EQ(SubmissionCalls(session).getGuaranteeId(QString()), QString());
}

TEST_F(SubmissionTest, MainDeclarationList)
{
    const int own = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 5);
    // Status 1 is not registered, so this request must not be offered.
    ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 1); // not registered: not offered
    const int foreign = ZotraTestServer::addDocument(
        admin, ZotraTestServer::createCustomer(admin, QStringLiteral("t_other"), QStringLiteral("secret1"), 2),
        QStringLiteral("ЭГТД"), 5);
    // Ids are zero-padded to seven digits, for example id 42 gives 06611/010126/0000042, 20
    // characters.
    admin.execute(QStringLiteral("update request set rq_regno = concat('06611/010126/', lpad(rq_id, 7, '0')) "
                                 "where rq_id in (:a, :b)"),
                  {{QStringLiteral("a"), own}, {QStringLiteral("b"), foreign}});
    const QString foreignRegNo = QStringLiteral("06611/010126/%1").arg(foreign, 7, 10, QLatin1Char('0'));

    SubmissionCalls calls(session);
    const QList<DeclarationRow> mine = calls.getDTList(QString()); // a missing column would throw
    ASSERT_EQ(mine.size(), 1);
    EXPECT_FALSE(mine[0].docGuid.isEmpty());
    EXPECT_TRUE(mine[0].dateOf.isValid());
    // Dropping the last character leaves 19 characters, below the search length, so the call
    // returns the customer's own one-row list.
    EXPECT_EQ(calls.getDTList(foreignRegNo.left(19)).size(), 1); // too short to search: own list

    const QList<DeclarationRow> found = calls.getDTList(foreignRegNo);
    ASSERT_EQ(found.size(), 1);
    // A full registration number finds another customer's declaration.
    EXPECT_EQ(found[0].regNo, foreignRegNo);

    session.user.uPass = QStringLiteral("wrong");
    // With a wrong password the search returns no rows instead of throwing.
    EXPECT_EQ(calls.getDTList(foreignRegNo).size(), 0);
}

} // namespace

namespace {

class RevisionTest : public SubmissionTest
{
protected:
    void SetUp() override
    {
        SubmissionTest::SetUp();
        // Without this row, ЭПИ uploads would be refused with -11, as in
        // RefusedUploadsStoreNothing.
        addPermission(QStringLiteral("ЭПИ"), 30, false);
    }
    // Uploads an ЭПИ archive from serverZip containing epi.xml, then forces the request into the
    // given status.
    int sentEpi(int status)
    {
        const UploadInfo d = document("ЭПИ", "06650");
        // EXPECT is used because a gtest ASSERT cannot return from a function that returns a
        // value.
        EXPECT_EQ(SubmissionCalls(session).sendNewDocument(d, ZotraTestServer::serverZip(admin, QStringLiteral("epi.xml"), "<ЭПИ/>")).errCode, 0);
        const int rq = SubmissionCalls(session).checkFileGuid(d.fileId).rqId;
        admin.execute(QStringLiteral("update request set rq_status = :s where rq_id = :rq"),
                      {{QStringLiteral("s"), status}, {QStringLiteral("rq"), rq}});
        return rq;
    }
};

TEST_F(RevisionTest, RevocationOnlyOfOwnDocumentInStatus3)
{
    const int registered = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 3);
    const int released = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 8);
    const int foreign = ZotraTestServer::addDocument(
        admin, ZotraTestServer::createCustomer(admin, QStringLiteral("t_other"), QStringLiteral("secret1"), 2),
        QStringLiteral("ЭГТД"), 3);

    const RequestInfo info = SubmissionCalls(session).getRQInfo(registered);
    EXPECT_TRUE(info.found);
    EXPECT_EQ(info.rqStatus, 3);
    EXPECT_FALSE(info.rqDocGuid.isEmpty());
    EXPECT_FALSE(SubmissionCalls(session).getRQInfo(999999).found);

    // A request in status 8 cannot be revoked, another customer's request is unknown, and an empty
    // archive fails with -98.
    EXPECT_EQ(SubmissionCalls(session).revokeDocument(released, archive).errCode, -13);
    EXPECT_EQ(SubmissionCalls(session).revokeDocument(foreign, archive).errCode, -12);
    EXPECT_EQ(SubmissionCalls(session).revokeDocument(registered, QByteArray()).errCode, -98);
    ASSERT_EQ(SubmissionCalls(session).revokeDocument(registered, archive).errCode, 0);
    // An accepted revocation moves the request to status 16 and stores the archive as a type 23
    // file.
    EXPECT_EQ(SubmissionCalls(session).getRQInfo(registered).rqStatus, 16);
    EXPECT_EQ(admin.open(QStringLiteral("select f_blob from rq_file where rq_id = :rq and f_type = 23"),
                         {{QStringLiteral("rq"), registered}})
                  .asBytes(0),
              archive);
    // The other customer's request keeps its status.
    EXPECT_EQ(SubmissionCalls(session).getRQInfo(foreign).rqStatus, 3);
    session.user.uPass = QStringLiteral("wrong");
    EXPECT_EQ(SubmissionCalls(session).revokeDocument(registered, archive).errCode, -20);
}

TEST_F(RevisionTest, RerouteOfPreliminaryInformation)
{
    const int epi = sentEpi(5);
    // getEpiBlob returns the XML inside the stored archive, not the archive itself.
    const auto stored = SubmissionCalls(session).getEpiBlob(epi);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, QStringLiteral("<ЭПИ/>").toUtf8());
    EXPECT_EQ(SubmissionCalls(session).getEpiBlob(999999), std::nullopt);

    const QByteArray rerouted = ZotraTestServer::serverZip(admin, QStringLiteral("epi.xml"), "<ЭПИ new/>");
    // Cases run in order on one request; only the last one succeeds, and it changes the office and
    // the content.
    struct {
        const char *what, *pto;
        int status, code;
    } cases[] = {
        {"office not processing preliminary information", "06611", 5, -10},
        {"status that allows no rerouting", "07270", 71, -13},
        {"registered", "07270", 5, 0},
    };
    for (const auto &c : cases) {
        admin.execute(QStringLiteral("update request set rq_status = :s where rq_id = :rq"),
                      {{QStringLiteral("s"), c.status}, {QStringLiteral("rq"), epi}});
        EXPECT_EQ(SubmissionCalls(session).updateEpiDocument(QString::fromLatin1(c.pto), epi, rerouted).errCode, c.code) << c.what;
    }
    EXPECT_EQ(SubmissionCalls(session).getEpiBlob(epi), QStringLiteral("<ЭПИ new/>").toUtf8());
    // An accepted reroute puts the request back into status 1.
    EXPECT_EQ(SubmissionCalls(session).getRQInfo(epi).rqStatus, 1);
    const QList<DocumentRow> rows = DocumentListCalls(session).currentPage(QString(), 0);
    const auto listed = std::find_if(rows.begin(), rows.end(), [epi](const DocumentRow &row) { return row.rqId == epi; });
    ASSERT_NE(listed, rows.end());
    EXPECT_EQ(listed->officeCode, QStringLiteral("07270"));

    const int notEpi = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 5);
    // A request that is not ЭПИ is refused with -13.
    EXPECT_EQ(SubmissionCalls(session).updateEpiDocument(QStringLiteral("07270"), notEpi, rerouted).errCode, -13);

    // A stored value that is not an archive fails like a server error.
    ZotraTestServer::addFile(admin, notEpi, 0, "not a zip");
    // getEpiBlob reads the newest type 0 file, here plain text, and throws on it.
    EXPECT_ANY_THROW(SubmissionCalls(session).getEpiBlob(notEpi));
}

} // namespace

namespace {

// Uploads answered by stand-in procedures under the real names. They live in a database of
// their own that only this test connects to, so the other tests keep the real procedures.
class UploadResultTest : public ZotraSessionTest
{
protected:
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        const auto env = ZotraTestServer::env();
        // The name is the test database's name with "_answers" appended.
        database = env.value(QStringLiteral("ZOTRA_DATABASE")) + QStringLiteral("_answers");
        admin.execute(QStringLiteral("create database if not exists `%1`").arg(database));
        // The test account is granted execute for both local host forms, matching however the
        // client connects.
        for (const char *host : {"localhost", "127.0.0.1"})
            admin.execute(QStringLiteral("grant execute on `%1`.* to '%2'@'%3'")
                              .arg(database, env.value(QStringLiteral("ZOTRA_ACCOUNT")), QString::fromLatin1(host)));
        // Only the session switches databases; admin stays on the test database.
        session.connection.settings.database = database;
    }
    // Every upload procedure sets its result to value (an SQL literal of the given type).
    void answerWith(const char *type, const char *value)
    {
        // Each procedure keeps its real input count. With 4 inputs the list is "p1 longblob, … p4
        // longblob, " followed by the out parameter of the given type.
        const struct {
            const char *name;
            int inputs;
        } procedures[] = {{"en6_sendNewDoc", 18}, {"en6_replaceDoc", 17}, {"en2_revokeDoc", 4}, {"en2_updateEpi", 5}};
        for (const auto &p : procedures) {
            QString inputs;
            for (int i = 1; i <= p.inputs; ++i)
                inputs += QStringLiteral("p%1 longblob, ").arg(i);
            // The body is one SET statement, so every call returns the value whatever the inputs
            // hold.
            admin.execute(QStringLiteral("create or replace procedure `%1`.%2(%3out p_result %4) set p_result = %5")
                              .arg(database, QString::fromLatin1(p.name), inputs, QString::fromLatin1(type),
                                   QString::fromLatin1(value)));
        }
    }

    QString database;
};

TEST_F(UploadResultTest, OnlyANumberIsAResult)
{
    const QString noResult = QStringLiteral("Сервер не вернул результат загрузки.");
    // Each value is tried on all four upload calls. Only an integer that fits the result counts,
    // and values the client cannot read fail with -98 and the fixed text.
    struct {
        const char *what, *type, *value;
        int code;
        bool failed;
    } cases[] = {
        {"NULL", "int", "null", -98, true},
        {"text", "varchar(10)", "'abc'", -98, true},
        {"empty text", "varchar(10)", "''", -98, true},
        {"success", "int", "0", 0, false},
        {"refusal", "int", "-13", -13, false},
        {"2^32, which a 32-bit reading takes for 0", "bigint", "4294967296", -98, true},
        {"a number beyond 64 bits", "varchar(30)", "'-9223372036854775807'", -98, true},
    };
    // existId 1 and file id F1 need no matching rows, because the procedures ignore their inputs.
    UploadInfo d;
    d.docType = QStringLiteral("ЭГТД");
    d.selectedPTO = QStringLiteral("06611");
    d.fileId = QStringLiteral("F1");
    d.existId = 1;
    const QByteArray archive("PK archive");
    for (const auto &c : cases) {
        answerWith(c.type, c.value);
        SubmissionCalls calls(session);
        // All four calls use one SubmissionCalls object, so a value left from one reading cannot
        // go unnoticed in the next.
        const ResultStatus statuses[] = {calls.sendNewDocument(d, archive), calls.replaceDocument(d, archive),
                                         calls.revokeDocument(d.existId, archive),
                                         calls.updateEpiDocument(d.selectedPTO, d.existId, archive)};
        for (const ResultStatus &st : statuses) {
            EXPECT_EQ(st.errCode, c.code) << c.what;
            // A refusal such as -13 comes with empty text; only an unreadable result carries the
            // message.
            EXPECT_EQ(st.errText, c.failed ? noResult : QString()) << c.what;
        }
    }
}

} // namespace
