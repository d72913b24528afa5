/*
 * Seeds the private server with one customer's documents and notices through an administrator
 * connection. The constructor creates the customer and keeps its id in csId, and each later call
 * writes rows carrying that id, so the constructor has to succeed first.
 */
#include "ListsTestData.h"

ListsTestUser::ListsTestUser(const QString &login_, const QString &pass_)
    : login(login_), pass(pass_)
{
    ZotraTestServer::connectAdmin(admin);
    csId = ZotraTestServer::createCustomer(admin, login, pass, 2);
}

int ListsTestUser::addDocument(const Document &d)
{
    // The insert and "select last_insert_id()" go in one open call, and asInt(0) reads the new
    // rq_id from its first column. rq_update lies secondsAgo seconds back at millisecond
    // precision: 90 gives a time a minute and a half before now.
    return admin
        .open(QStringLiteral(
                  "insert into request (cs_id, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_type, dcl_type_new, "
                  "rq_status, rq_regno, rq_appno, rq_remark, rq_update) values (:cs, now(), '06611', :guid, uuid(), "
                  ":type, :shown, :status, :regno, :appno, :remark, now(3) - interval :ago second); "
                  "select last_insert_id();"),
              {{QStringLiteral("cs"), csId}, {QStringLiteral("guid"), d.fileGuid}, {QStringLiteral("type"), d.type}, {QStringLiteral("shown"), d.shownType}, {QStringLiteral("status"), d.status}, {QStringLiteral("regno"), d.regNo}, {QStringLiteral("appno"), d.appNo}, {QStringLiteral("remark"), d.remark}, {QStringLiteral("ago"), d.secondsAgo}})
        .asInt(0);
}

int ListsTestUser::addNotice(int rqId, const QByteArray &content, bool raw, int fileType)
{
    // Only the SQL text differs between the two cases. The bytes are bound as :content either way;
    // unless raw, they pass through zotra_zip under the name notice.xml.
    const QString blob = raw ? QStringLiteral(":content") : QStringLiteral("zotra_zip('notice.xml', :content)");
    const int fileId = admin
                           .open(QStringLiteral("insert into rq_file (rq_id, f_type, f_dateof, f_blob) "
                                                "values (:rq, :type, now(), ")
                                     + blob + QStringLiteral("); select last_insert_id();"),
                                 {{QStringLiteral("rq"), rqId}, {QStringLiteral("type"), fileType}, {QStringLiteral("content"), content}})
                           .asInt(0);
    // Linking the new file to the customer through a delivery row is what makes the notice wait
    // for that customer.
    admin.execute(QStringLiteral("insert into delivery (cs_id, f_id) values (:cs, :f)"),
                  {{QStringLiteral("cs"), csId}, {QStringLiteral("f"), fileId}});
    return fileId;
}

void ListsTestUser::changeStatus(int rqId, int status, const QDateTime &when)
{
    // Unlike addDocument, the time is set absolutely to when, and no check is made that rqId
    // exists.
    admin.execute(QStringLiteral("update request set rq_status = :st, rq_update = :t where rq_id = :rq"),
                  {{QStringLiteral("st"), status}, {QStringLiteral("t"), when}, {QStringLiteral("rq"), rqId}});
}
