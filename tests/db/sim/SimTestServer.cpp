/*
 * Builds signed uploads for the simulator tests and runs the SimTest fixture against the test
 * server. tokensFolder makes one temporary tokens folder per process with two soft tokens valid
 * from the day before the fixed clock; signXml signs through the soft token library,
 * signedEnvelope feeds it a fixture's envelope, and archive zips the result as the server stores
 * uploads. SetUp creates a fresh customer bound to the sender key; submit inserts a request with
 * its upload, pass runs the simulator once at the fixed clock, and the remaining helpers read the
 * request and its stored files back through the admin session.
 */
#include "SimTestServer.h"
#include "ZotraTestServer.h"

#include "document/ZipArchive.h"
#include "document/Document.h"
#include "document/SigningOutput.h"
#include "document/SigningToken.h"
#include "softtoken.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace SimUploads {

QString tokensFolder()
{
    // Static: one folder for the whole process, deleted when it ends.
    static QTemporaryDir dir;
    static bool made = false;
    // Tokens are made only on the first call; later calls just return the path.
    if (!made) {
        // Points the tokens variable at the folder before any token is created in it.
        qputenv("VORLENT_TOKENS", dir.path().toUtf8());
        const QDateTime validFrom = clock.addDays(-1);
        SigningToken::create(senderKey, QStringLiteral("190000001"), QStringLiteral("ООО Демо-Логистик"), validFrom);
        SigningToken::create(otherKey, QStringLiteral("190000002"), QStringLiteral("ООО Чужой ключ"), validFrom);
        made = true;
    }
    return dir.path();
}

QByteArray signXml(const QByteArray &xml, const QString &id, const QString &serial)
{
    // Makes sure both tokens exist before the first signature.
    tokensFolder();
    unsigned char *out = nullptr;
    size_t length = 0;
    // The library allocates the signed output into out and reports its size in length.
    const int code = softtoken_sign(reinterpret_cast<const unsigned char *>(xml.constData()), size_t(xml.size()),
                                    id.toUtf8().constData(), serial.toUtf8().constData(), &out, &length);
    if (code != 0)
        throw std::runtime_error("soft token signing failed with code " + std::to_string(code));
    // Copied before softtoken_free releases the library's buffer.
    const QByteArray signedXml(reinterpret_cast<const char *>(out), qsizetype(length));
    softtoken_free(out);
    // Stored as the client stores it: BOM, CR LF line ends.
    return SigningOutput::storedForm(signedXml);
}

QByteArray signedEnvelope(const QString &fixture, const QString &serial)
{
    Document doc(nullptr, serial, QStringLiteral(VORLENT_FIXTURES "/") + fixture);
    // An empty docType means Document did not recognise the fixture.
    if (doc.docType.isEmpty())
        throw std::runtime_error("fixture not recognised: " + fixture.toStdString());
    const QByteArray envelope = doc.buildEnvelope().toUtf8();
    // Signs over the element whose id signingId reports, with the token of serial.
    return signXml(envelope, doc.signingId(), serial);
}

QByteArray archive(const QByteArray &entry) { return zipSingle(QStringLiteral("upload.xml"), entry); }

} // namespace SimUploads

void SimTest::SetUp()
{
    ZotraTestServer::connectAdmin(admin);
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Login is sim_ plus the hex hash of suite and test name, so each test gets its own customer;
    // it also serves as the password.
    login = QStringLiteral("sim_%1").arg(qHash(QString::fromUtf8(info->test_suite_name()) + info->name()), 0, 16);
    csId = ZotraTestServer::createCustomer(admin, login, login, 2);
    // Binds the customer to senderKey, the key the uploads of these tests are signed with.
    admin.execute(QStringLiteral("update customer set cs_keyserial = :key where cs_id = :cs"),
                  {{QStringLiteral("key"), SimUploads::senderKey}, {QStringLiteral("cs"), csId}});
}

int SimTest::submit(const QString &rqType, const QString &remark, const QByteArray &upload, const QString &office)
{
    // A new request in status 1; the file guid is an uppercase uuid without dashes, the document
    // guid a plain uuid, and rqType is bound twice, for rq_type and dcl_type_new. last_insert_id
    // returns the new rq_id.
    const int rqId = admin.open(
                              QStringLiteral("insert into request (cs_id, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_remark, rq_status,"
                                             " rq_type, dcl_type_new, rq_update) values (:cs, now(), :pto, upper(replace(uuid(), '-', '')),"
                                             " uuid(), :remark, 1, :type, :type2, now(3)); select last_insert_id()"),
                              {{QStringLiteral("cs"), csId}, {QStringLiteral("pto"), office}, {QStringLiteral("remark"), remark}, {QStringLiteral("type"), rqType}, {QStringLiteral("type2"), rqType}})
                         .asInt(0);
    // File type 0 is the upload itself; noticeTypes leaves it out.
    admin.execute(QStringLiteral("insert into rq_file (rq_id, f_type, f_dateof, f_blob) values (:rq, 0, now(), :blob)"),
                  {{QStringLiteral("rq"), rqId}, {QStringLiteral("blob"), upload}});
    return rqId;
}

// A fresh Simulator each pass, always at the fixed clock now.
QList<SimEvent> SimTest::pass() { return Simulator(admin, csId).runOnce(now); }

// Stops at the first repeated status, so no status appears twice in a row: statuses 3, 5, 5 give
// [3, 5]. At most maxPasses entries.
QList<int> SimTest::road(int rqId, int maxPasses)
{
    QList<int> statuses;
    for (int i = 0; i < maxPasses; ++i) {
        pass();
        const int s = status(rqId);
        if (!statuses.isEmpty() && statuses.last() == s)
            break;
        statuses.append(s);
    }
    return statuses;
}

int SimTest::status(int rqId) { return column(rqId, QStringLiteral("rq_status")).toInt(); }

QString SimTest::column(int rqId, const QString &name)
{
    // The name is formatted into the SQL text, so only these columns are accepted.
    static const QStringList allowed = {"rq_status", "rq_regno", "rq_appno", "rq_datereg", "rq_dateapp", "rq_update", "rq_docguid"};
    if (!allowed.contains(name))
        throw std::invalid_argument("column not allowed");
    const ResultSet rs = admin.open(QStringLiteral("select %1 from request where rq_id = :rq").arg(name),
                                    {{QStringLiteral("rq"), rqId}});
    const QVariant v = rs.field(0);
    // Datetimes come back as ISO text with milliseconds, everything else as plain text.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs) : v.toString();
}

QList<int> SimTest::noticeTypes(int rqId)
{
    // Ordered by f_id, the order of storage.
    const ResultSet rs = admin.open(QStringLiteral("select f_type from rq_file where rq_id = :rq and f_type <> 0 order by f_id"),
                                    {{QStringLiteral("rq"), rqId}});
    QList<int> types;
    for (int i = 0; i < rs.rowCount(); ++i)
        types.append(rs.value(i, 0).toInt());
    return types;
}

QByteArray SimTest::notice(int rqId, int fileType)
{
    const ResultSet rs = admin.open(
        QStringLiteral("select f_blob from rq_file where rq_id = :rq and f_type = :t order by f_id desc limit 1"),
        {{QStringLiteral("rq"), rqId}, {QStringLiteral("t"), fileType}});
    // Empty when there is no such notice or its archive cannot be unpacked.
    return rs.isEmpty() ? QByteArray() : unzipFirst(rs.asBytes(0)).value_or(QByteArray());
}

int SimTest::queuedForInbox(int rqId)
{
    // Counts delivery rows for this customer over every file of the document.
    return admin.open(QStringLiteral("select count(*) from delivery d join rq_file f on f.f_id = d.f_id"
                                     " where f.rq_id = :rq and d.cs_id = :cs"),
                      {{QStringLiteral("rq"), rqId}, {QStringLiteral("cs"), csId}})
        .asInt(0);
}
