#pragma once
// What the client does with an outgoing document it is given: load, classify, read its
// kind's fields, and build the envelope (which also inserts the kind's marks). A document
// that cannot be read is refused with an error: that is the expected outcome, not a finding.
#include "document/Document.h"

#include "document/DocumentError.h"
#include "document/XmlDom.h"

#include <QBuffer>
#include <exception>
#include <optional>

namespace FuzzDocument {

// The tree of well-formed input; nothing for input the parser refuses (an expected outcome).
inline std::optional<XmlDocument> parsed(const QByteArray &xml)
{
    try {
        return XmlDocument::parse(xml);
    } catch (const DocumentError &) {
        return std::nullopt;
    }
}

inline void readAndEnvelope(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        Document doc(nullptr, QString(), buffer);
        if (doc.docType.isEmpty())
            return;
        doc.prevGuid = QStringLiteral("PREV-GUID");
        (void)doc.getCountGoodsForPia();
        (void)doc.buildEnvelope();
        (void)doc.signingId();
    } catch (const std::exception &) {
    }
}

} // namespace FuzzDocument
