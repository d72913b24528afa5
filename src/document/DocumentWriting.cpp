// Documents the client writes or rewrites itself: the revocation request and the
// preliminary information rerouted to another customs office.
#include "DocumentError.h"
#include "NodePath.h"
#include "document/Document.h"

#include <QUuid>

namespace {

// 36 characters, upper-case hexadecimal digits in groups 8-4-4-4-12, no braces.
QString newDocumentGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Every lookup in changeXMLPto goes through this before any text is changed, so a missing element
// throws DocumentError and leaves the tree untouched.
XmlNode requiredNode(const XmlNode start, const QString &path)
{
    const XmlNode node = findNodeByPath(start, path);
    if (!node)
        throw DocumentError(QStringLiteral("В документе нет элемента ") + path);
    return node;
}

} // namespace

Document *Document::createRevocation(QObject *owner, const QString &keySerial, qint32 existId,
                                     const QString &revokeDocId, const QString &serviceNamespace)
{
    // The document has no parent while it is built and is owned by the unique_ptr, so an exception
    // deletes it. setParent hands it to owner before release.
    auto doc = std::make_unique<Document>(nullptr, keySerial);
    doc->existId = existId;
    doc->docType = QStringLiteral("REV");
    // The same identifier names the file and becomes the Id attribute of RequestInfo.
    doc->docId = newDocumentGuid();
    doc->fileName = doc->docId + QStringLiteral(".xml");

    // Built as a tree, so that the revoked document's identifier can only ever be text.
    XmlDocument request;
    const QString &ns = serviceNamespace;
    XmlNode root = request.createElement(ns, QStringLiteral("DocumentRevocationRequest"));
    request.setDocumentElement(root);
    XmlNode info = request.createElement(ns, QStringLiteral("RequestInfo"));
    root.appendChild(info);
    info.setAttribute(QStringLiteral("Id"), doc->docId);
    for (const auto &[name, text] : {std::pair {QStringLiteral("DocumentID"), revokeDocId},
                                     std::pair {QStringLiteral("Reason"), QStringLiteral("Vorlent revocation")}}) {
        XmlNode element = request.createElement(ns, name);
        info.appendChild(element);
        element.appendChild(request.createText(text));
    }
    // The tree is serialized and parsed again, so xdoc holds a tree parsed from text, in the same
    // way as a loaded document.
    doc->xdoc = XmlDocument::parse(request.toUtf8());
    doc->setParent(owner);
    return doc.release();
}

void Document::changeXMLPto()
{
    const XmlNode root = xdoc.documentElement();
    // Each step's prefix resolves on the node where the path is read; where the prefix is
    // undeclared, the step matches the plain name.
    const XmlNode border = requiredNode(root, QStringLiteral("ESADout_CU:ESADout_CUGoodsShipment/"
                                                             "ESADout_CU:ESADout_CUConsigment/ESADout_CU:PPBorderCustoms"));
    const XmlNode code = requiredNode(border, QStringLiteral("cat_ru:Code"));
    const XmlNode documentId = requiredNode(root, QStringLiteral("cat_ru:DocumentID"));
    // A fresh DocumentID gives the rerouted document a new identity; OfficeName is optional and is
    // updated only when it is present.
    code.setText(selectedPTO);
    documentId.setText(newDocumentGuid());
    if (const XmlNode officeName = findNodeByPath(border, QStringLiteral("cat_ru:OfficeName")))
        officeName.setText(selectedPTOName);
}
