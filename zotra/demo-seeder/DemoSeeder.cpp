/*
 * Seeds the demo account on a live server: each planned document is rewritten with its outgoing
 * number and a fixed file identifier and sent through the client's submission service. The
 * simulator then runs pass by pass, while held documents are set to their held status and accepted
 * ones meant for revocation are revoked. Every stage finds a document's request by its file
 * identifier, so a rerun skips what was already sent. Server failures are thrown as
 * std::runtime_error; wrong outcomes are counted.
 */
#include "DemoSeeder.h"

#include "Simulator.h"

#include "document/DocumentError.h"
#include "document/Document.h"
#include "platform/UserPrompts.h"
#include "submission/SubmissionService.h"
#include "server/DocumentStatuses.h"
#include "server/SubmissionCalls.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <memory>
#include <stdexcept>

namespace {

// Enough for the longest road (four decisions) with a revocation in between.
const int maxCustomsPasses = 12;

std::runtime_error failure(const QString &text) { return std::runtime_error(text.toStdString()); }

// The user's answers: yes to signing preliminary information; messages go to the report.
class SeedPrompts : public UserPrompts
{
public:
    explicit SeedPrompts(DemoSeeder::Report report) : m_report(std::move(report)) {}
    void message(const QString &caption, const QString &text, Icon) override { m_report(caption + QStringLiteral(": ") + text); }
    bool question(const QString &, const QString &text) override
    {
        // Yes only to the exact question text compared here; every other question is answered no.
        return text == QStringLiteral("Подписать документ?");
    }
    bool isShowing(const QString &) const override { return false; }

private:
    DemoSeeder::Report m_report;
};

// Puts replacement in place of the one element text equal to text; anything else is an error
// of the demo document, not something to guess around.
QByteArray replaceElementText(const QByteArray &xml, const QString &text, const QString &replacement)
{
    // The text is searched with its surrounding '>' and '<', so only whole element content
    // matches; empty text is refused because "><" occurs between adjacent tags.
    const QByteArray from = '>' + text.toUtf8() + '<';
    if (text.isEmpty() || xml.count(from) != 1)
        throw failure(QStringLiteral("the demo document holds \"%1\" not exactly once").arg(text));
    QByteArray out = xml;
    return out.replace(from, '>' + replacement.toUtf8() + '<');
}

// The text of the document's first DocumentID element, as written (the client reformats it).
QString documentIdText(const QByteArray &xml)
{
    static const QRegularExpression element(QStringLiteral("DocumentID>([^<]+)<"));
    // Captures up to the first '<' after "DocumentID>"; with no match the capture is empty, which
    // replaceElementText then refuses.
    return element.match(QString::fromUtf8(xml)).captured(1);
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves the
    // old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

DemoSeeder::DemoSeeder(const SeedSettings &settings, Report report)
    : m_settings(settings), m_report(std::move(report)), m_prompts(std::make_unique<SeedPrompts>(m_report))
{
    m_session.connection.settings = m_settings.client;
    m_admin.settings = m_settings.admin;
}

int DemoSeeder::run()
{
    if (!m_work.isValid())
        throw failure(QStringLiteral("no temporary folder: ") + m_work.errorString());
    m_session.connection.connect();
    if (m_session.authorize(m_settings.login, m_settings.password, QString()) != 1)
        throw failure(QStringLiteral("the server refused the login ") + m_settings.login);
    m_admin.connect();

    const QList<SeedDocument> &plan = seedPlan();
    for (qsizetype i = 0; i < plan.size(); ++i)
        send(plan[i], i);
    const int unprocessed = customsUntilQuiet();
    // The result adds the events outside the plan or without a positive status to the documents
    // not in their planned status.
    return unprocessed + checkOutcome();
}

QString DemoSeeder::prepare(const SeedDocument &document, qsizetype index)
{
    const QString source = QDir(m_settings.documentsDir).filePath(document.file);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(QStringLiteral("cannot read %1: %2").arg(source, file.errorString()));
    const QByteArray original = file.readAll();
    // Parsed only to learn the outgoing number already in the demo file, which is then replaced by
    // the planned one.
    const Document read(nullptr, m_session.user.keySerial, source);

    const QString fileId = seedFileId(index);
    QByteArray xml = replaceElementText(original, read.remark, document.remark);
    // The identifier goes in without dashes and in lower case: index 0 gives
    // "5EED0000-0000-4000-8000-000000000001", written as "5eed0000000040008000000000000001".
    xml = replaceElementText(xml, documentIdText(xml), QString(fileId).remove(u'-').toLower());
    const QString path = QDir(m_work.path()).filePath(fileId + QStringLiteral(".xml"));
    writeWhole(path, xml);
    return path;
}

QString DemoSeeder::chooseOffice(const QString &docType, const QString &xmlPto)
{
    // As the sending dialog offers it: the document's own office, else the user's default.
    const CustomsOfficeList offices = SubmissionCalls(m_session).getPtoList(docType, m_session.user.ptoDef);
    if (offices.isEmpty())
        throw failure(QStringLiteral("the server offers no customs office for ") + docType);
    // The document's office is tried first, then the user's default, each only if non-empty and
    // offered; otherwise the first offered office is used.
    for (const QString &wanted : {xmlPto, m_session.user.ptoDef})
        for (const CustomsOffice &office : offices)
            if (!wanted.isEmpty() && office.ptoCode == wanted)
                return wanted;
    return offices.first().ptoCode;
}

void DemoSeeder::send(const SeedDocument &document, qsizetype index)
{
    const QString fileId = seedFileId(index);
    // A request already found under this file identifier means an earlier run sent the document,
    // so nothing is read or sent.
    if (const FileGuidCheck held = SubmissionCalls(m_session).checkFileGuid(fileId); held.rqId > 0) {
        m_report(QStringLiteral("%1: already on the server (rq %2)").arg(document.remark).arg(held.rqId));
        return;
    }
    try {
        Document doc(nullptr, m_session.user.keySerial, prepare(document, index));
        // The prepared file is read back as the client reads it, so a rewrite the client does not
        // see is caught before upload.
        if (doc.docType.isEmpty() || doc.remark != document.remark || doc.fileId != fileId)
            throw failure(QStringLiteral("the client does not read %1 as prepared").arg(document.file));
        doc.selectedPTO = chooseOffice(doc.docType, doc.xmlPTO);
        if (document.fate == SeedDocument::Fate::Unsigned)
            doc.needSign = false;
        const ResultStatus sent = SubmissionService(m_session, *m_prompts).sendNewDocument(doc);
        if (sent.errCode != 0)
            throw failure(QStringLiteral("upload refused with code %1 %2").arg(sent.errCode).arg(sent.errText));
        m_report(QStringLiteral("%1: sent as %2 to %3").arg(document.remark, doc.docType, doc.selectedPTO));
    } catch (const DocumentError &error) {
        throw failure(document.remark + QStringLiteral(": ") + error.message());
    }
}

int DemoSeeder::revokeAccepted()
{
    int sent = 0;
    const QList<SeedDocument> &plan = seedPlan();
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (plan[i].fate != SeedDocument::Fate::Revoked)
            continue;
        const FileGuidCheck held = SubmissionCalls(m_session).checkFileGuid(seedFileId(i));
        const RequestInfo info = held.rqId > 0 ? SubmissionCalls(m_session).getRQInfo(held.rqId) : RequestInfo {};
        if (!info.found || info.rqStatus != DocumentStatus::accepted) // the one status a revocation is accepted in
            continue;
        // The revocation names the request and the document GUID reported by the server, and is
        // signed before being sent as an archive.
        std::unique_ptr<Document> request(Document::createRevocation(nullptr, m_session.user.keySerial, held.rqId, info.rqDocGuid,
                                                                     m_session.setup.customsServiceNamespace));
        ResultStatus signing;
        const std::optional<QByteArray> archive = request->signDocument(*m_prompts, signing);
        if (!archive)
            throw failure(QStringLiteral("%1: revocation not signed, code %2 %3")
                              .arg(plan[i].remark)
                              .arg(signing.errCode)
                              .arg(signing.errText));
        const ResultStatus status = SubmissionCalls(m_session).revokeDocument(held.rqId, *archive);
        if (status.errCode != 0)
            throw failure(QStringLiteral("%1: revocation refused with code %2 %3")
                              .arg(plan[i].remark)
                              .arg(status.errCode)
                              .arg(status.errText));
        m_report(QStringLiteral("%1: revocation requested").arg(plan[i].remark));
        // The count keeps customsUntilQuiet going: a pass that sent a revocation is followed by
        // another one.
        ++sent;
    }
    return sent;
}

void DemoSeeder::holdTakenIn()
{
    const QList<SeedDocument> &plan = seedPlan();
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (plan[i].fate != SeedDocument::Fate::Held)
            continue;
        const int rqId = SubmissionCalls(m_session).checkFileGuid(seedFileId(i)).rqId;
        const ZotraParams rq = {{QStringLiteral("rq"), rqId}};
        const ResultSet r = m_admin.open(QStringLiteral("select rq_status, rq_type from request where rq_id = :rq"), rq);
        if (r.isEmpty() || r.asInt(0) <= 2) // not taken in yet, or refused
            continue;
        m_admin.execute(QStringLiteral("delete from zotra_admin.sim_progress where rq_id = :rq"), rq);
        const int status = heldStatus(r.asString(1));
        if (r.asInt(0) == status)
            continue;
        m_admin.execute(QStringLiteral("update request set rq_status = :status, rq_update = now(3) where rq_id = :rq"),
                        {{QStringLiteral("status"), status}, {QStringLiteral("rq"), rqId}});
        m_report(QStringLiteral("%1: held in status %2").arg(plan[i].remark).arg(status));
    }
}

int DemoSeeder::customsUntilQuiet()
{
    // Customs work for the whole account: anything else they touch was waiting by mistake.
    QSet<int> planned;
    // Every planned document's request number is resolved first, so that events on the user's
    // other requests can be told apart.
    for (qsizetype i = 0; i < seedPlan().size(); ++i)
        planned.insert(SubmissionCalls(m_session).checkFileGuid(seedFileId(i)).rqId);
    Simulator customs(m_admin, m_session.user.userId);
    int unprocessed = 0;
    for (int pass = 1; pass <= maxCustomsPasses; ++pass) {
        const QList<SimEvent> events = customs.runOnce();
        for (const SimEvent &event : events) {
            const bool ours = planned.contains(event.rqId);
            m_report(ours ? event.describe() : QStringLiteral("not a seeded document: ") + event.describe());
            // Counted unless the event is on a planned request with a positive status: a planned
            // event with status 8 adds 0, an unplanned one adds 1.
            unprocessed += event.status > 0 && ours ? 0 : 1;
        }
        holdTakenIn();
        // Quiet means a pass with no event and no revocation sent; a revocation always earns
        // another pass for customs to answer it.
        if (revokeAccepted() == 0 && events.isEmpty())
            return unprocessed;
    }
    m_report(QStringLiteral("customs still busy after %1 passes").arg(maxCustomsPasses));
    return unprocessed + 1;
}

int DemoSeeder::checkOutcome()
{
    int wrong = 0;
    const QList<SeedDocument> &plan = seedPlan();
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const FileGuidCheck held = SubmissionCalls(m_session).checkFileGuid(seedFileId(i));
        // The kind is taken from the demo file as stored, not from the prepared copy, and it sets
        // the expected status through finalStatus.
        const Document doc(nullptr, m_session.user.keySerial, QDir(m_settings.documentsDir).filePath(plan[i].file));
        const int expected = finalStatus(plan[i], doc.docType);
        // A document missing from the server, or in any status but the expected one, is reported
        // and counted.
        if (held.rqId > 0 && held.rqStatus == expected)
            continue;
        m_report(QStringLiteral("%1: status %2, planned %3").arg(plan[i].remark).arg(held.rqStatus).arg(expected));
        ++wrong;
    }
    return wrong;
}
