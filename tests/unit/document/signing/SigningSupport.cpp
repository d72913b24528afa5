/*
 * Helpers shared by the signing tests: a scoped tokens folder, verifying and re-signing XML
 * signatures through libxmlsec, running the xmlsec1 command, sample documents and loaded fixtures,
 * reading the first entry of a zip archive, and checking the stored line-end form.
 * signatureVerifies and signedAgainByXmlsec both rely on initXmlsec's one-time setup and on
 * registerIds, which marks ID and Id attributes so that a "#id" reference resolves without a DTD.
 */
#include "SigningSupport.h"

#include "document/Document.h"
#include "document/SigningToken.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdlib>
#include <zip.h>
#include <mutex>

TokensFolder::TokensFolder()
{
    // The set flag is recorded before the variable is overwritten, because qgetenv cannot tell an
    // unset variable from an empty one; the destructor uses it to restore or unset.
    m_hadPrevious = qEnvironmentVariableIsSet("VORLENT_TOKENS");
    m_previous = qgetenv("VORLENT_TOKENS");
    qputenv("VORLENT_TOKENS", m_dir.path().toUtf8());
}

TokensFolder::~TokensFolder()
{
    if (m_hadPrevious)
        qputenv("VORLENT_TOKENS", m_previous);
    else
        qunsetenv("VORLENT_TOKENS");
}

QString TokensFolder::addToken(const QString &serial, const QString &unp)
{
    // SigningToken::create places the token under the folder named by VORLENT_TOKENS, which the
    // constructor pointed at m_dir.
    return SigningToken::create(serial, unp, QStringLiteral("Тестовый ключ"));
}

QString buildBinDir()
{
    // VORLENT_BINARY_DIR is a compile-time string macro joined to "/bin" by literal concatenation.
    return QStringLiteral(VORLENT_BINARY_DIR "/bin");
}

namespace {

void initXmlsec()
{
    static std::once_flag once;
    // call_once runs the setup a single time however many helpers call it. Error output is turned
    // off so that the expected verification failures stay quiet, and the process aborts if
    // initialisation fails, since no xmlsec helper could work.
    std::call_once(once, [] {
        xmlSecErrorsDefaultCallbackEnableOutput(0);
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            std::abort();
    });
}

// Walks the siblings and recurses into the children, registering every attribute without a
// namespace named ID or Id with xmlAddID. Without this xmlsec cannot find the element that a
// same-document "#id" reference names.
void registerIds(xmlDocPtr doc, xmlNodePtr node)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr a = node->properties; a; a = a->next) {
            if (!a->ns && (xmlStrEqual(a->name, BAD_CAST "ID") || xmlStrEqual(a->name, BAD_CAST "Id"))) {
                xmlChar *value = xmlNodeListGetString(doc, a->children, 1);
                xmlAddID(nullptr, doc, value, a);
                xmlFree(value);
            }
        }
        registerIds(doc, node->children);
    }
}

// Counts ds:Signature elements anywhere under and beside node, nested ones included.
int countSignatures(xmlNodePtr node)
{
    int n = 0;
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlSecCheckNodeName(node, xmlSecNodeSignature, xmlSecDSigNs))
            ++n;
        n += countSignatures(node->children);
    }
    return n;
}

} // namespace

bool signatureVerifies(const QByteArray &xml, const QString &id, const QString &certPem)
{
    initXmlsec();
    // Parsed without network access and with parser messages silenced; unparseable input simply
    // returns false.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return false;
    bool ok = false;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr sig = xmlSecFindNode(root, xmlSecNodeSignature, xmlSecDSigNs);
    xmlNodePtr ref = sig ? xmlSecFindNode(sig, xmlSecNodeReference, xmlSecDSigNs) : nullptr;
    xmlChar *uri = ref ? xmlGetProp(ref, BAD_CAST "URI") : nullptr;
    // The first Reference's URI must equal "#" + id and the tree must hold exactly one signature:
    // with id "X" a URI "#Y" or a second signature anywhere gives false.
    if (sig && countSignatures(root) == 1 && uri && QString::fromUtf8(reinterpret_cast<char *>(uri)) == "#" + id) {
        registerIds(doc, root);
        xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
        ctx->signKey = xmlSecCryptoAppKeyLoad(certPem.toUtf8().constData(), xmlSecKeyDataFormatCertPem, nullptr,
                                              nullptr, nullptr);
        // xmlSecDSigCtxVerify returns 0 whenever processing completes, so the status must also be
        // Succeeded for a signature that actually matches.
        ok = ctx->signKey && xmlSecDSigCtxVerify(ctx, sig) == 0 && ctx->status == xmlSecDSigStatusSucceeded;
        xmlSecDSigCtxDestroy(ctx);
    }
    xmlFree(uri);
    xmlFreeDoc(doc);
    return ok;
}

bool xmlsec1Verifies(const QByteArray &xml, const QString &certPem, const QString &idElement)
{
    QTemporaryFile file;
    // xmlsec1 reads a file, so the XML is written to a temporary file that lives until the
    // function returns.
    if (!file.open() || file.write(xml) != xml.size() || !file.flush())
        return false;
    QProcess xmlsec1;
    xmlsec1.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--pubkey-cert-pem"), certPem,
                                              QStringLiteral("--id-attr:ID"), idElement, file.fileName()});
    // False on a run longer than 30 seconds, a crash or a non-zero exit.
    return xmlsec1.waitForFinished(30000) && xmlsec1.exitStatus() == QProcess::NormalExit && xmlsec1.exitCode() == 0;
}

QByteArray signedAgainByXmlsec(const QByteArray &signedXml, const QString &tokenFolder)
{
    initXmlsec();
    // The backreference requires the matching closing tag, and only unprefixed tags match:
    // "<ds:DigestValue>" would be left as it is.
    static const QRegularExpression values(QStringLiteral("<(DigestValue|SignatureValue|X509Certificate)>[^<]*</\\1>"));
    const QByteArray emptied = QString::fromUtf8(signedXml).replace(values, QStringLiteral("<\\1></\\1>")).toUtf8();
    xmlDocPtr doc = xmlReadMemory(emptied.constData(), int(emptied.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlNodePtr sig = doc ? xmlSecFindNode(xmlDocGetRootElement(doc), xmlSecNodeSignature, xmlSecDSigNs) : nullptr;
    QByteArray result;
    if (sig) {
        // IDs are registered before signing so the reference can be resolved.
        registerIds(doc, xmlDocGetRootElement(doc));
        xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
        // The private key comes from key.pem and the certificate from cert.pem is attached to it,
        // so the emptied X509Certificate is filled in again.
        ctx->signKey = xmlSecCryptoAppKeyLoad((tokenFolder + "/key.pem").toUtf8().constData(), xmlSecKeyDataFormatPem,
                                              nullptr, nullptr, nullptr);
        if (ctx->signKey
            && xmlSecCryptoAppKeyCertLoad(ctx->signKey, (tokenFolder + "/cert.pem").toUtf8().constData(),
                                          xmlSecKeyDataFormatPem)
                   == 0
            && xmlSecDSigCtxSign(ctx, sig) == 0) {
            xmlChar *text = nullptr;
            int size = 0;
            // The document is dumped with a UTF-8 encoding declaration, as xmlsec writes it.
            xmlDocDumpMemoryEnc(doc, &text, &size, "UTF-8");
            result = QByteArray(reinterpret_cast<const char *>(text), size);
            xmlFree(text);
        }
        xmlSecDSigCtxDestroy(ctx);
    }
    xmlFreeDoc(doc);
    return result;
}

QByteArray withoutSignatureValue(QByteArray bytes)
{
    const qsizetype from = bytes.indexOf("<SignatureValue>");
    const qsizetype to = bytes.indexOf("</SignatureValue>");
    // The start tag and the value are removed but the end tag stays:
    // "<SignatureValue>abc</SignatureValue>" becomes "</SignatureValue>". Without the start tag,
    // or with the end tag before it, the bytes come back unchanged.
    return from < 0 || to < from ? bytes : bytes.remove(from, to - from);
}

QByteArray sampleEnvelope(const QString &id)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<DT><Declarant ID=\"%1\"><Doc xmlns=\"urn:test:doc\"><Name>Товар</Name>"
                          "<Count>3</Count></Doc></Declarant></DT>\n")
        .arg(id)
        .toUtf8();
}

std::unique_ptr<Document> signingFixture(const QString &name, const QString &keySerial)
{
    // The document has no parent, uses keySerial, and reads the named file under the
    // VORLENT_FIXTURES folder.
    return std::make_unique<Document>(nullptr, keySerial, QStringLiteral(VORLENT_FIXTURES "/signing/") + name);
}

Entry readArchive(const QByteArray &archive)
{
    Entry e;
    zip_error_t error;
    // A freep of 0 means libzip does not take the buffer, which therefore must outlive zip.
    zip_source_t *src = zip_source_buffer_create(archive.constData(), archive.size(), 0, &error);
    zip_t *zip = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    if (!zip) {
        zip_source_free(src);
        return e;
    }
    // If the archive cannot be opened, e is returned with count 0 and empty fields.
    e.count = int(zip_get_num_entries(zip, 0));
    zip_stat_t st;
    if (e.count > 0 && zip_stat_index(zip, 0, 0, &st) == 0) {
        e.name = QString::fromUtf8(st.name);
        zip_file_t *f = zip_fopen_index(zip, 0, 0);
        e.bytes.resize(qsizetype(st.size));
        // A failed open or a short read clears bytes instead of leaving a partly filled buffer.
        if (!f || zip_fread(f, e.bytes.data(), st.size) != zip_int64_t(st.size))
            e.bytes.clear();
        if (f)
            zip_fclose(f);
        // ZIP_FL_COMPRESSED reads the entry's stored compressed stream without decompressing it;
        // it is cleared on a short read in the same way.
        zip_file_t *raw = zip_fopen_index(zip, 0, ZIP_FL_COMPRESSED);
        e.compressed.resize(qsizetype(st.comp_size));
        if (!raw || zip_fread(raw, e.compressed.data(), st.comp_size) != zip_int64_t(st.comp_size))
            e.compressed.clear();
        if (raw)
            zip_fclose(raw);
    }
    zip_close(zip);
    return e;
}

bool isStoredForm(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF") || !bytes.endsWith("\r\n"))
        return false;
    QByteArray rest = bytes;
    rest.replace("\r\n", "");
    // After every CR LF pair is removed, no CR or LF may remain: "a\nb\r\n" fails because of its
    // bare LF.
    return !rest.contains('\n') && !rest.contains('\r');
}
