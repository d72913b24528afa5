/*
 * Checks that an XML document carries exactly one enveloped XML-DSig signature over the element
 * whose ID or Id is signedId, verified with the key of the certificate embedded in that signature.
 * checkSignature runs its steps in a fixed order (parse, locate, bind the reference, read and
 * time-check the certificate, register IDs, restrict algorithms, load the key, verify) and stops
 * at the first failure with a message in the result. The helpers walk the libxml2 tree, and the
 * unique_ptr deleters release libxml2, xmlsec and OpenSSL objects. valid is set to true only after
 * every step has passed.
 */
#include "SignatureCheck.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <QStringList>
#include <memory>
#include <mutex>

namespace {

bool initXmlsec()
{
    // call_once runs the library start-up once across threads; a failed start-up is remembered and
    // never retried, so every later check fails the same way.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        xmlInitParser();
        // Library error output is silenced; failures reach the caller only as the messages set in
        // checkSignature.
        xmlSecErrorsDefaultCallbackEnableOutput(0);
        ready = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0
                && xmlSecCryptoInit() >= 0;
    });
    return ready;
}

struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
struct CtxFree {
    void operator()(xmlSecDSigCtx *c) const { xmlSecDSigCtxDestroy(c); }
};
struct X509Free {
    void operator()(X509 *x) const { X509_free(x); }
};

QString attributeOf(xmlNode *node, const char *name)
{
    // Only attributes in no namespace are read; an absent attribute gives a null QString, which
    // never equals a non-empty id.
    xmlChar *value = xmlGetNoNsProp(node, BAD_CAST name);
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return text;
}

QString textOf(xmlNode *node)
{
    // The content joins all text below the node; a null node gives a null string.
    xmlChar *value = node ? xmlNodeGetContent(node) : nullptr;
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return text;
}

bool isDsig(xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && node->ns
           && xmlStrEqual(node->ns->href, xmlSecDSigNs) && xmlStrEqual(node->name, BAD_CAST name);
}

void collectSignatures(xmlNode *node, QList<xmlNode *> &found)
{
    // Walks siblings and their subtrees in document order, descending into signatures too, so a
    // signature nested inside another is also counted.
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (isDsig(node, "Signature"))
            found.append(node);
        collectSignatures(node->children, found);
    }
}

// The signer registers ID and Id as XML IDs; the reference "#id" resolves only then.
void registerIds(xmlDoc *doc, xmlNode *node)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttr *a = node->properties; a; a = a->next) {
            // Namespaced attributes and any other names are skipped.
            if (a->ns || !(xmlStrEqual(a->name, BAD_CAST "ID") || xmlStrEqual(a->name, BAD_CAST "Id")))
                continue;
            xmlChar *value = xmlNodeListGetString(doc, a->children, 1);
            // A value already registered keeps its first element, so with duplicate ids the first
            // in document order is the one "#id" resolves to.
            if (value && !xmlGetID(doc, value))
                xmlAddID(nullptr, doc, value, a);
            xmlFree(value);
        }
        registerIds(doc, node->children);
    }
}

xmlNode *firstDescendant(xmlNode *node, const char *name)
{
    return node ? xmlSecFindNode(node, BAD_CAST name, xmlSecDSigNs) : nullptr;
}

QString subjectSerialNumber(X509 *cert)
{
    X509_NAME *subject = X509_get_subject_name(cert);
    // Reads the first serialNumber attribute of the subject name, not the certificate's own
    // serial; an absent or unconvertible entry gives an empty string.
    const int at = X509_NAME_get_index_by_NID(subject, NID_serialNumber, -1);
    if (at < 0)
        return {};
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
    const QString text = length >= 0 ? QString::fromUtf8(reinterpret_cast<char *>(utf8), length) : QString();
    OPENSSL_free(utf8);
    return text;
}

bool inForce(X509 *cert, const QDateTime &now)
{
    const time_t t = now.toSecsSinceEpoch();
    // X509_cmp_time returns 0 on a malformed time, which fails both tests, so such a certificate
    // counts as not in force; a notAfter equal to now also fails.
    return X509_cmp_time(X509_get0_notBefore(cert), const_cast<time_t *>(&t)) < 0
           && X509_cmp_time(X509_get0_notAfter(cert), const_cast<time_t *>(&t)) > 0;
}

std::unique_ptr<X509, X509Free> embeddedCertificate(xmlNode *signature)
{
    // Takes the first X509Certificate under the signature; a missing element or empty text gives
    // empty DER and a null certificate, as does DER that d2i_X509 cannot parse.
    const QByteArray der = QByteArray::fromBase64(textOf(firstDescendant(signature, "X509Certificate")).toLatin1());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    return std::unique_ptr<X509, X509Free>(der.isEmpty() ? nullptr : d2i_X509(nullptr, &p, long(der.size())));
}

bool restrictAlgorithms(xmlSecDSigCtx *ctx)
{
    // Only same-document references are followed, so no external URI is fetched; any transform not
    // enabled here makes verification fail.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    return xmlSecDSigCtxEnableSignatureTransform(ctx, xmlSecTransformExclC14NId) >= 0
           && xmlSecDSigCtxEnableSignatureTransform(ctx, xmlSecTransformEcdsaSha256Id) >= 0
           && xmlSecDSigCtxEnableReferenceTransform(ctx, xmlSecTransformEnvelopedId) >= 0
           && xmlSecDSigCtxEnableReferenceTransform(ctx, xmlSecTransformExclC14NId) >= 0
           && xmlSecDSigCtxEnableReferenceTransform(ctx, xmlSecTransformSha256Id) >= 0;
}

} // namespace

SignatureCheck checkSignature(const QByteArray &xml, const QString &signedId, const QDateTime &now)
{
    SignatureCheck check;
    if (!initXmlsec()) {
        check.failure = QStringLiteral("Средства проверки подписи недоступны");
        return check;
    }
    // The bytes are data: no network, no DTD, no entity expansion; blanks kept as signed.
    std::unique_ptr<xmlDoc, DocFree> doc(
        xml.size() > 0 && xml.size() < INT_MAX
            ? xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)
            : nullptr);
    xmlNode *root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root) {
        check.failure = QStringLiteral("Документ не является правильно построенным XML");
        return check;
    }
    QList<xmlNode *> signatures;
    collectSignatures(root, signatures);
    // present is set before the count test, so a document with two signatures still reports a
    // signature present.
    check.present = !signatures.isEmpty();
    if (signatures.isEmpty()) {
        check.failure = QStringLiteral("Документ не подписан ЭЦП");
        return check;
    }
    if (signatures.size() > 1) {
        check.failure = QStringLiteral("Документ содержит более одной подписи");
        return check;
    }
    xmlNode *signature = signatures.first();
    xmlNode *signedInfo = firstDescendant(signature, "SignedInfo");
    int references = 0;
    QString uri;
    // Counts only direct Reference children of SignedInfo; when there is exactly one, uri holds
    // its URI.
    for (xmlNode *n = signedInfo ? signedInfo->children : nullptr; n; n = n->next)
        if (isDsig(n, "Reference")) {
            ++references;
            uri = attributeOf(n, "URI");
        }
    xmlNode *parent = signature->parent;
    const bool onSignedElement = parent && parent->type == XML_ELEMENT_NODE
                                 && (attributeOf(parent, "ID") == signedId || attributeOf(parent, "Id") == signedId);
    // All four conditions bind the signature to signedId: for "doc1" the single reference must be
    // "#doc1" and the Signature must sit directly inside the element whose ID or Id is "doc1".
    if (signedId.isEmpty() || references != 1 || uri != QLatin1Char('#') + signedId || !onSignedElement) {
        check.failure = QStringLiteral("Подпись не относится к документу с идентификатором %1").arg(signedId);
        return check;
    }
    // The key name is reported but does not choose the key; the key always comes from the embedded
    // certificate.
    check.keyName = textOf(firstDescendant(signature, "KeyName")).trimmed();
    auto cert = embeddedCertificate(signature);
    if (!cert) {
        check.failure = QStringLiteral("В подписи нет сертификата ключа");
        return check;
    }
    check.certSerialNumber = subjectSerialNumber(cert.get());
    if (!inForce(cert.get(), now)) {
        check.failure = QStringLiteral("Сертификат ключа подписи %1 не действует").arg(check.certSerialNumber);
        return check;
    }
    registerIds(doc.get(), root);
    // ctx is declared after doc and cert, so it is destroyed first, before the tree and
    // certificate it refers to.
    std::unique_ptr<xmlSecDSigCtx, CtxFree> ctx(xmlSecDSigCtxCreate(nullptr));
    EVP_PKEY *publicKey = X509_get0_pubkey(cert.get());
    if (!ctx || !publicKey || !restrictAlgorithms(ctx.get())) {
        check.failure = QStringLiteral("Открытый ключ сертификата не читается");
        return check;
    }
    // X509_get0_pubkey only borrows the key; this extra reference is what xmlsec adopts, and it is
    // released here if adoption fails.
    EVP_PKEY_up_ref(publicKey);
    xmlSecKeyDataPtr keyData = xmlSecOpenSSLEvpKeyAdopt(publicKey);
    if (!keyData) {
        EVP_PKEY_free(publicKey);
        check.failure = QStringLiteral("Открытый ключ сертификата не читается");
        return check;
    }
    ctx->signKey = xmlSecKeyCreate();
    // Once set, the key owns keyData and ctx owns signKey, freeing both on destruction; if setting
    // fails, keyData is still destroyed here.
    if (!ctx->signKey || xmlSecKeySetValue(ctx->signKey, keyData) < 0) {
        xmlSecKeyDataDestroy(keyData);
        check.failure = QStringLiteral("Открытый ключ сертификата не читается");
        return check;
    }
    // A non-negative return only means processing finished; the status tells whether the signature
    // matched, so both are checked.
    if (xmlSecDSigCtxVerify(ctx.get(), signature) < 0 || ctx->status != xmlSecDSigStatusSucceeded) {
        check.failure = QStringLiteral("Подпись документа недействительна");
        return check;
    }
    check.valid = true;
    return check;
}
