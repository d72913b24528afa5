/*
 * Decides whether an uploaded ZIP holds an acceptable document, filling an Intake with the kind,
 * signed identifier and envelope root found so far and, on refusal, a rejection code, text and
 * place. inspectUpload unpacks the first entry and parses it. It reads it as a revocation request
 * or as a document the Document class recognises, alone or wrapped in a Declarant envelope. It
 * then checks the kind against the declared type, then the signature and the signer's key,
 * returning at the first failure with the facts already found.
 */
#include "UploadInspection.h"

#include "SignatureCheck.h"
#include "document/NodePath.h"
#include "document/ZipArchive.h"
#include "document/DocumentDefaults.h"
#include "document/DocumentError.h"
#include "document/Document.h"

#include <QBuffer>
#include <exception>

namespace {

const QString preliminaryInformation = QStringLiteral("ЭПИ");
const QString revocation = QStringLiteral("REV");
const QString dsigNamespace = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

// The intake is taken by value so fields found before the failure stay in the returned copy.
Intake rejected(Intake intake, const QString &code, const QString &text, const QString &section = {},
                const QString &field = {})
{
    intake.rejection = {code, text, section, field};
    return intake;
}

XmlNode firstDocumentChild(XmlNode declarant)
{
    // Text nodes and an enveloped ds:Signature are skipped; the first other element is taken as
    // the document.
    for (XmlNode child = declarant.firstChild(); child; child = child.nextSibling())
        if (child.isElement() && !(child.localName() == QLatin1String("Signature") && sameNamespace(child.namespaceUri(), dsigNamespace)))
            return child;
    return {};
}

bool isRevocationRequest(XmlNode root)
{
    return root.localName() == QLatin1String("DocumentRevocationRequest")
           && sameNamespace(root.namespaceUri(), defaultCustomsServiceNamespace);
}

// The kind, identifier and envelope root the client would give this document.
struct Recognised {
    QString kind;
    QString signingId;
    QString envelopeRoot;
};

// Running the Document class over the bytes gives the kind, envelope root and signed ID the client
// would produce; an unrecognised document keeps root and ID empty.
Recognised recognise(const QByteArray &documentBytes, qint64 maxSize)
{
    QBuffer buffer;
    buffer.setData(documentBytes);
    buffer.open(QIODevice::ReadOnly);
    Document doc(nullptr, QString(), buffer, maxSize);
    Recognised r {doc.docType, {}, {}};
    if (!doc.docType.isEmpty()) {
        // The envelope is built and parsed again only to learn its root element's local name.
        r.envelopeRoot = XmlDocument::parse(doc.buildEnvelope().toUtf8()).documentElement().localName();
        r.signingId = doc.signingId();
    }
    return r;
}

} // namespace

Intake inspectUpload(const QByteArray &archive, const QString &rqType, const QString &registeredKeySerial,
                     const QDateTime &now, qint64 maxSize)
{
    Intake intake;
    QByteArray bytes;
    try {
        const std::optional<QByteArray> entry = unzipFirst(archive, maxSize);
        // A missing first entry and an empty one are both reported as an empty archive.
        if (!entry || entry->isEmpty())
            return rejected(intake, RejectionCode::archive, QStringLiteral("Архив документа пуст"));
        bytes = *entry;
    } catch (const DocumentError &) {
        return rejected(intake, RejectionCode::archive, QStringLiteral("Файл документа не является ZIP-архивом или поврежден"));
    }

    XmlDocument xml;
    try {
        xml = XmlDocument::parse(bytes);
    } catch (const DocumentError &error) {
        return rejected(intake, RejectionCode::xml,
                        QStringLiteral("Документ не является правильно построенным XML: %1").arg(error.message()));
    }
    const XmlNode root = xml.documentElement();
    // Recorded now so that even a later rejection names the root.
    intake.envelopeRoot = root.localName();

    if (isRevocationRequest(root)) {
        intake.kind = revocation;
        const XmlNode info = findChild(root, QStringLiteral("RequestInfo"));
        // RequestInfo's Id is what the signature must cover; DocumentID names the document to
        // revoke, which the simulator checks against the request.
        intake.documentId = info ? info.attribute(QStringLiteral("Id")) : QString();
        intake.revokedDocId = getNodeText(root, QStringLiteral("RequestInfo/DocumentID"), {});
        if (intake.documentId.isEmpty() || intake.revokedDocId.isEmpty())
            return rejected(intake, RejectionCode::envelope, QStringLiteral("Запрос на отзыв не содержит идентификаторов"),
                            QStringLiteral("RequestInfo"));
    } else {
        const XmlNode declarant = findChild(root, QStringLiteral("Declarant"));
        Recognised recognised;
        bool wrapped = false;
        try {
            // A document sent as it is (a "UVD" has a Declarant with an ID of its own), else a wrapper.
            recognised = recognise(bytes, maxSize);
            // Only a document not recognised as it stands, whose Declarant has an ID, is treated
            // as a wrapper; an unrecognised root without one is rejected below as unknown.
            wrapped = recognised.kind.isEmpty() && declarant && declarant.hasAttribute(QStringLiteral("ID"));
            if (wrapped) {
                const XmlNode document = firstDocumentChild(declarant);
                if (!document)
                    return rejected(intake, RejectionCode::envelope, QStringLiteral("Конверт не содержит документа"),
                                    QStringLiteral("Declarant"));
                recognised = recognise(document.toUtf8(), maxSize);
            }
        } catch (const std::exception &error) {
            // Any exception from recognition, not only DocumentError, becomes a kind rejection
            // carrying its message.
            return rejected(intake, RejectionCode::kind,
                            QStringLiteral("Документ не читается: %1").arg(QString::fromUtf8(error.what())));
        }
        intake.kind = recognised.kind;
        if (recognised.kind.isEmpty())
            return rejected(intake, RejectionCode::kind, QStringLiteral("Вид документа не распознан"), root.localName());
        // The envelope keeps the identifier the document was first sent with (a rerouted
        // preliminary information gets a new one inside), so the wrapper's ID is what is signed.
        intake.documentId = wrapped ? declarant.attribute(QStringLiteral("ID")) : recognised.signingId;
        // The root must be the one the client would wrap this kind in, so a right document in the
        // wrong envelope is refused.
        if (recognised.envelopeRoot != root.localName())
            return rejected(intake, RejectionCode::envelope,
                            QStringLiteral("Конверт «%1» не соответствует виду документа «%2»")
                                .arg(root.localName(), recognised.kind),
                            root.localName());
        if (intake.documentId.isEmpty())
            return rejected(intake, RejectionCode::envelope, QStringLiteral("Конверт не содержит идентификатора документа"),
                            root.localName());
    }
    // For a revocation request the caller passes the revocation kind as rqType.
    if (intake.kind != rqType)
        return rejected(intake, RejectionCode::kind,
                        QStringLiteral("Вид документа «%1» не соответствует заявленному «%2»").arg(intake.kind, rqType),
                        root.localName());

    const SignatureCheck signature = checkSignature(bytes, intake.documentId, now);
    intake.isSigned = signature.present;
    intake.signerSerial = signature.certSerialNumber;
    // The preliminary-information kind may arrive unsigned and is then accepted with isSigned
    // false; any other kind without a signature is refused below.
    if (!signature.present && intake.kind == preliminaryInformation)
        return intake;
    if (!signature.present)
        return rejected(intake, RejectionCode::unsigned_, signature.failure, QStringLiteral("Signature"));
    if (!signature.valid)
        return rejected(intake, RejectionCode::signature, signature.failure, QStringLiteral("Signature"));
    // With a registered serial, both the signature's KeyName and its certificate's subject serial
    // must equal it, ignoring case, so "ab12" matches "AB12"; an empty registered serial skips
    // this check.
    if (!registeredKeySerial.isEmpty()
        && (signature.keyName.compare(registeredKeySerial, Qt::CaseInsensitive) != 0
            || signature.certSerialNumber.compare(registeredKeySerial, Qt::CaseInsensitive) != 0))
        return rejected(intake, RejectionCode::signer,
                        QStringLiteral("Документ подписан ключом %1, а отправителю выдан ключ %2")
                            .arg(signature.certSerialNumber, registeredKeySerial),
                        QStringLiteral("Signature"), QStringLiteral("KeyName"));
    return intake;
}
