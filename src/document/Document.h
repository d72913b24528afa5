#pragma once
#include "DocumentDefaults.h"
#include "XmlDom.h"
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;
class UserPrompts;
struct ResultStatus;

// Carrier and contract details added to a guarantee certificate by the guarantee dialog.
struct CarrierDetails {
    QString ctGuid;  // contract
    QString csGuid;  // carrier
    QString ts1Guid; // first vehicle (tractor)
    QString ts2Guid; // second vehicle (trailer)
    QString contractNum;
    qint32 maxSumm = 0; // largest guarantee sum the contract allows
};

using array_of_string = QStringList;

// One outgoing customs document: parsed, recognised by its root element and the prefixes
// the root declares, with the fields the sending workflow checks and sends.
// The loading constructors throw DocumentError for a file that cannot be read, an archive
// that cannot be unpacked, XML that is not well-formed, or a reader's conversion failure.
class Document : public QObject
{
    Q_OBJECT
public:
    // keySerial is the session user's signing-key serial, the one part of the user record
    // the document reads (for signing).
    Document(QObject *owner, const QString &keySerial);
    // Loads a file (a ".zip" is read from its first entry) and classifies it. A missing file
    // or an archive without entries leaves the document unrecognised (empty docType). A file,
    // or an unpacked entry, larger than maxSize is refused.
    Document(QObject *owner, const QString &keySerial, const QString &fileName,
             qint64 maxSize = defaultMaxDocumentSize);
    // Loads a stream (a document fetched back from the server) and classifies it;
    // fileName becomes docId + ".xml".
    Document(QObject *owner, const QString &keySerial, QIODevice &stream, qint64 maxSize = defaultMaxDocumentSize);
    ~Document() override;

    // A revocation request for the server document revokeDocId, with a new identifier, in the
    // customs service's namespace serviceNamespace (DocumentWriting.cpp).
    static Document *createRevocation(QObject *owner, const QString &keySerial, qint32 existId,
                                      const QString &revokeDocId, const QString &serviceNamespace);

    QString fileName;
    QString fileId; // first 36 characters of the source file's name
    XmlDocument xdoc;
    QString docId;
    QString docType; // empty when not recognised
    QString displayType;
    QString remark; // outgoing number
    qint32 g05 = 0; // goods count; thousands of the sum for guarantee certificates
    bool isSigned = false;
    bool isDTS = false; // needs a main declaration chosen
    bool defPTO = true; // the user's default customs office applies
    bool doDelete = false;
    QString dtGuid;
    QString xmlPTO;
    QString unpList; // comma-separated
    QString unpDecl;
    QString ptoDoc;
    QString selectedPTO;
    QString selectedPTOName;
    qint32 existId = 0;
    bool needSign = true;
    qint32 summOf = 0;
    QString guaranteeNum;
    std::unique_ptr<CarrierDetails> addCertInfo;
    QString prevRegNum; // code/ddmmyy/number
    QString prevGuid;

    qint32 getCountGoodsForPia() const;
    // Asked before a preliminary information is signed.
    inline static const QString signQuestion = QStringLiteral("Подписать документ?");

    // 1 when one of unp equals the taxpayer number in the certificate (base64 DER), else 0
    // (DocumentCheckUnp.cpp).
    static qint32 CheckUNP(const array_of_string &unp, const QString &cert);

    // Signing (DocumentSigning.cpp, with the signing components; the envelope in
    // DocumentEnvelope.cpp). The archive is the signed envelope
    // packed with zipSingle under the last component of fileName; nullopt when status is not 0.
    // The envelope as the signing components get it: UTF-8 with an XML declaration.
    QByteArray envelopeBytes();
    void writeEnvelope(const XmlDocument::Writer &write); // the same, piece by piece
    QString buildEnvelope();                              // the same as text
    // The identifier the signature refers to: the value the envelope's carrying element holds
    // exactly as written (a document sent as it is keeps its own, which may differ from the
    // regrouped docId the server gets). Set by buildEnvelope.
    QString signingId() const { return m_envelopeId; }
    // A document signed for the last time (nothing reads it afterwards) lets its tree go once the
    // envelope is written, so that the signer's tree of the same text takes its place instead of
    // standing beside it; an envelope asked of it later fails as an empty document.
    enum class AfterSigning { KeepTree,
                              ReleaseTree };
    // The signed-XML server's way asks prompts whether to sign a preliminary information.
    std::optional<QByteArray> signDocument(UserPrompts &prompts, ResultStatus &status,
                                           AfterSigning after = AfterSigning::KeepTree);
    std::optional<QByteArray> signDocumentDll(ResultStatus &status, AfterSigning after = AfterSigning::KeepTree);
    // One signing through the signed-XML server (its contract takes UTF-16 text) or the signing
    // library (UTF-8 bytes): the signed document as UTF-8, checked to be an XML document.
    std::optional<QByteArray> signText(const QString &documentId, const QString &envelopeText,
                                       ResultStatus &status);
    std::optional<QByteArray> signTextDll(const QString &documentId, const QByteArray &envelope,
                                          ResultStatus &status);
    // Writes selectedPTO / selectedPTOName into a preliminary information of the ESADout_CU
    // family (DocumentWriting.cpp) and gives it a new DocumentID; throws DocumentError when the elements are missing.
    void changeXMLPto();

    // The namespace URI the root binds to prefix, one of the prefixes the readers know (empty
    // when undeclared or not one of them).
    QString namespaceOf(const QString &prefix) const;

private:
    struct DeclarationPaths;

    void loadBytes(const QByteArray &bytes);
    void classify();

    // The per-kind readers (DocumentReaders.cpp).

    void readUvd();
    void readUvdZtk();
    void readExpressCargo();
    void readEsad();
    void readGoodsDeclaration();
    void splitDeclarationKind(const DeclarationPaths &paths);
    void readKdt();
    void markElectronic();
    void readGoodsDeclarationCorrection();
    void readPiAir();
    void readAirPi();
    void readAutoPi();
    void readRailPi();
    void readPreliminaryInformation(const QString &display, const QString &quantityPath,
                                    const QString &officePath);
    void readDts();
    void readCvd();
    qint32 countGoodsItems(const QString &itemName, const QString &codePath) const;
    void readWorkProcess();
    void readReleaseApplication();
    void readGuarantee();
    void readStatDeclaration();

    QString m_keySerial;
    QString m_envelopeId;
    // The marks of a DTS of form 2 and of a guarantee certificate go into the tree once: a
    // second envelope of the same document (signing tried again) must not add them again.
    bool m_envelopeMarked = false;
    QHash<QString, QString> m_namespaces; // prefix -> namespace URI, set by classify
};
