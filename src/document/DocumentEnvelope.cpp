// The signed envelope around an outgoing document: its root names the kind, or the
// document travels as it is with the identifier on one of its own elements.
#include "NodePath.h"
#include "DocumentError.h"
#include "document/Document.h"
#include "platform/HugePages.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString electronicMark = QStringLiteral("ЭД");

// A child element with that local name in namespaceUri (any namespace when the prefix
// was not declared, as the classification matches roots).
XmlNode childIn(XmlNode parent, const QString &namespaceUri, const QString &localName)
{
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        if (child.isElement() && child.localName() == localName
            && (namespaceUri.isEmpty() || sameNamespace(child.namespaceUri(), namespaceUri)))
            return child;
    return {};
}

XmlNode newTextElement(XmlDocument &doc, const QString &namespaceUri, const QString &name, const QString &text)
{
    XmlNode element = doc.createElement(namespaceUri, name);
    element.appendChild(doc.createText(text));
    return element;
}

QString wrapperRoot(const Document &doc)
{
    static const QList<std::pair<QString, QString>> roots = {
        {QStringLiteral("ЭЗВТ"), QStringLiteral("ZVT")},
        {QStringLiteral("ЭГТД"), QStringLiteral("DT")},
        {QStringLiteral("ЭДТТ"), QStringLiteral("TD")},
        {QStringLiteral("ЭПИ"), QStringLiteral("PI")},
        {QStringLiteral("ДТЭГ"), QStringLiteral("DTEG")},
        {QStringLiteral("ЭСД"), QStringLiteral("SD")},
        {QStringLiteral("КДТ"), QStringLiteral("KDT")},
    };
    if (doc.docType == QStringLiteral("ЭДТС")) {
        const bool formTwo = getDocText(doc.xdoc, QStringLiteral("DTSout_CU:FormDTS"), {}) == QLatin1String("2")
                             || getDocText(doc.xdoc, QStringLiteral("casdo:CVDFormCode"), {}) == QLatin1String("2");
        return formTwo ? QStringLiteral("DTC2") : QStringLiteral("DTC1");
    }
    for (const auto &[docType, root] : roots)
        if (doc.docType == docType)
            return root;
    return {};
}

// "ЭДТС" of form 2: the mark right after CurrencyRate, unless that is the first child.
void markDtsFormTwo(Document &doc)
{
    if (getDocText(doc.xdoc, QStringLiteral("DTSout_CU:FormDTS"), {}) != QLatin1String("2"))
        return;
    const QString ns = doc.namespaceOf(QStringLiteral("DTSout_CU"));
    const XmlNode root = doc.xdoc.documentElement();
    const NodeList children = root.children();
    const XmlNode rate = childIn(root, ns, QStringLiteral("CurrencyRate"));
    if (rate && children.indexOf(rate) > 0)
        root.insertAfter(newTextElement(doc.xdoc, namespaceForNewChild(root, QStringLiteral("DTSout_CU")),
                                        QStringLiteral("ElectronicDocumentSign"), electronicMark),
                         rate);
}

// "ЭГС": the electronic mark before PaymentWayCode (or at the end), and the preceding
// certificate's identifier as the second child.
void markGuarantee(Document &doc)
{
    const QString gc = doc.namespaceOf(QStringLiteral("gc"));
    const XmlNode info = childIn(doc.xdoc.documentElement(), gc, QStringLiteral("DeclarantInfo"));
    if (!info)
        return;
    if (!childIn(info, gc, QStringLiteral("ElectronicDocumentSign")))
        info.insertBefore(newTextElement(doc.xdoc, namespaceForNewChild(info, QStringLiteral("gc")),
                                         QStringLiteral("ElectronicDocumentSign"), electronicMark),
                          childIn(info, gc, QStringLiteral("PaymentWayCode")));
    if (!doc.prevGuid.isEmpty())
        info.insertAfter(newTextElement(doc.xdoc, namespaceForNewChild(info, QStringLiteral("cat")),
                                        QStringLiteral("RefDocumentID"), doc.prevGuid),
                         info.firstChild());
}

// Kinds sent as they are whose identifier goes on their DeclarantInfo.
QString declarantInfoPrefix(const QString &docType)
{
    if (docType == QStringLiteral("ЭВТП"))
        return QStringLiteral("report_by");
    if (docType == QStringLiteral("ЭГС"))
        return QStringLiteral("gc");
    return {};
}

} // namespace

// The envelope is put together around the document's own tree for as long as it is written out,
// and the tree is given back as it was: the wrapper elements go, the root returns to its place,
// an identifier set for the envelope only is taken back.
class EnvelopeAround
{
public:
    explicit EnvelopeAround(XmlDocument &doc) : m_doc(doc), m_documentRoot(doc.documentElement()) {}
    ~EnvelopeAround()
    {
        if (m_wrapper) {
            m_doc.replaceNode(m_wrapper, m_documentRoot);
            m_wrapper.remove();
        }
        if (m_idCarrier) {
            if (m_previousId)
                m_idCarrier.setAttribute(QStringLiteral("ID"), *m_previousId);
            else
                m_idCarrier.removeAttribute(QStringLiteral("ID"));
        }
    }
    EnvelopeAround(const EnvelopeAround &) = delete;
    EnvelopeAround &operator=(const EnvelopeAround &) = delete;

    // <wrapperName><Declarant ID="id">the document</Declarant></wrapperName>
    void wrap(const QString &wrapperName, const QString &id)
    {
        m_wrapper = m_doc.createElement({}, wrapperName);
        m_doc.replaceNode(m_documentRoot, m_wrapper);
        XmlNode declarant = m_doc.createElement({}, QStringLiteral("Declarant"));
        m_wrapper.appendChild(declarant);
        declarant.setAttribute(QStringLiteral("ID"), id);
        declarant.appendChild(m_documentRoot);
    }

    void setId(XmlNode element, const QString &id)
    {
        if (element.hasAttribute(QStringLiteral("ID")))
            m_previousId = element.attribute(QStringLiteral("ID"));
        m_idCarrier = element;
        element.setAttribute(QStringLiteral("ID"), id);
    }

    XmlNode root() const { return m_wrapper ? m_wrapper : m_documentRoot; }

private:
    XmlDocument &m_doc;
    XmlNode m_documentRoot;
    XmlNode m_wrapper;
    XmlNode m_idCarrier;
    std::optional<QString> m_previousId;
};

void Document::writeEnvelope(const XmlDocument::Writer &write)
{
    const XmlNode documentRoot = xdoc.documentElement();
    if (!documentRoot)
        throw DocumentError(QStringLiteral("Документ пуст"));
    if (!m_envelopeMarked) {
        if (docType == QStringLiteral("ЭДТС"))
            markDtsFormTwo(*this);
        else if (docType == QStringLiteral("ЭГС"))
            markGuarantee(*this);
        m_envelopeMarked = true;
    }

    EnvelopeAround envelope(xdoc);
    m_envelopeId = docId;
    const QString wrapper = wrapperRoot(*this);
    if (!wrapper.isEmpty()) {
        envelope.wrap(wrapper, docId);
    } else if (docType == QLatin1String("REV") || docType == QStringLiteral("ЭУВР")
               || !declarantInfoPrefix(docType).isEmpty()) {
        if (docType == QStringLiteral("ЭУВР"))
            m_envelopeId = ::findChild(documentRoot, QStringLiteral("Declarant")).attribute(QStringLiteral("ID"));
        const QString prefix = declarantInfoPrefix(docType);
        if (!prefix.isEmpty()) {
            const XmlNode info = childIn(documentRoot, namespaceOf(prefix), QStringLiteral("DeclarantInfo"));
            if (info)
                envelope.setId(info, docId);
        }
    } else {
        throw DocumentError(QStringLiteral("Неизвестный тип документа: ") + docType);
    }
    XmlDocument::writeStandalone(envelope.root(), write);
}

QByteArray Document::envelopeBytes()
{
    // Reserved for about the size of the parsed text in UTF-8: grown piece by piece, the text would
    // be copied into fresh memory at every doubling.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<qint64>(xdoc.utf8Size(), std::numeric_limits<int>::max())) + 65536);
    HugePages::advise(bytes);
    writeEnvelope([&](const char *piece, qsizetype length) { bytes.append(piece, length); });
    return bytes;
}

QString Document::buildEnvelope()
{
    return QString::fromUtf8(envelopeBytes());
}
