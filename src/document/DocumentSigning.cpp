// Signing the envelope through one of the two components and packing the stored form.
#include "PackAhead.h"
#include "ZipArchive.h"
#include "document/Document.h"
#include "SignComponents.h"
#include "SigningCodes.h"
#include "SigningOutput.h"

#include "platform/UserPrompts.h"
#include "ResultStatus.h"

#include <exception>
#include <functional>

namespace {

// Signs the envelope (UTF-8) and gives back the signed document as UTF-8.
using Signer = std::function<std::optional<QByteArray>(QByteArray &&envelope)>;

void programSideFailure(ResultStatus &status, const std::exception &e)
{
    status.errCode = SigningCodes::ProgramSide;
    status.errText = QString::fromUtf8(e.what());
}

// Build, sign when needed, store and pack; any error of the program's side is -9.
// prompts: whom to ask whether a preliminary information is signed; none signs as the document says.
std::optional<QByteArray> signAndPack(Document &doc, ResultStatus &status, UserPrompts *prompts,
                                      Document::AfterSigning after, const Signer &sign)
{
    status = ResultStatus {};
    try {
        // (A preliminary information always has an envelope, so asking first refuses nothing
        // that the envelope would have refused.)
        if (prompts && doc.docType == QStringLiteral("ЭПИ") && prompts->ask(Document::signQuestion))
            doc.needSign = true;
        if (!doc.needSign) {
            // Unsigned, the envelope is written straight in its stored form.
            SigningOutput::StoredFormWriter stored(qsizetype(doc.xdoc.utf8Size()));
            doc.writeEnvelope([&](const char *piece, qsizetype length) { stored.write(piece, length); });
            return zipSingle(doc.fileName, stored.finish());
        }
        QByteArray envelope = doc.envelopeBytes();
        if (after == Document::AfterSigning::ReleaseTree)
            doc.xdoc = XmlDocument();
        PackAhead ahead(envelope);
        std::optional<QByteArray> text = sign(std::move(envelope));
        if (status.errCode != 0 || !text)
            return std::nullopt;
        const QByteArray stored = SigningOutput::storedForm(*text);
        text.reset();
        return ahead.zip(doc.fileName, stored);
    } catch (const std::exception &e) {
        programSideFailure(status, e);
        return std::nullopt;
    }
}

// A component that reports success still has to give back a document: an empty or non-XML
// answer would otherwise be packed and uploaded as if it were signed.
std::optional<QByteArray> checkedSignedXml(QByteArray &&signedXml, ResultStatus &status)
{
    if (!SigningOutput::isXmlDocumentFrame(signedXml)) {
        status.errCode = SigningCodes::ProgramSide;
        status.errText = QStringLiteral("Подписанный документ пуст или не является XML");
        return std::nullopt;
    }
    return std::move(signedXml);
}

} // namespace

std::optional<QByteArray> Document::signDocument(UserPrompts &prompts, ResultStatus &status, AfterSigning after)
{
    return signAndPack(*this, status, &prompts, after, [&](QByteArray &&envelope) {
        // The signed-XML server's contract takes the text as UTF-16.
        const QString text = QString::fromUtf8(envelope);
        envelope = QByteArray();
        return signText(signingId(), text, status);
    });
}

std::optional<QByteArray> Document::signDocumentDll(ResultStatus &status, AfterSigning after)
{
    return signAndPack(*this, status, nullptr, after, [&](QByteArray &&envelope) {
        const QByteArray input = std::move(envelope); // gone once signed
        return signTextDll(signingId(), input, status);
    });
}

std::optional<QByteArray> Document::signText(const QString &documentId, const QString &envelopeText,
                                             ResultStatus &status)
{
    status = ResultStatus {};
    try {
        const SignedXmlServer server;
        QString signedText;
        status.errCode = server.sign(envelopeText, m_keySerial, {documentId}, SignedXmlServer::signMode, &signedText);
        if (status.errCode != 0)
            return std::nullopt;
        return checkedSignedXml(signedText.toUtf8(), status);
    } catch (const std::exception &e) {
        programSideFailure(status, e);
        return std::nullopt;
    }
}

std::optional<QByteArray> Document::signTextDll(const QString &documentId, const QByteArray &envelope,
                                                ResultStatus &status)
{
    status = ResultStatus {};
    try {
        QByteArray output;
        status.errCode = SigningLibrary::instance().signXml(envelope, documentId, m_keySerial,
                                                            int(envelope.size()) + 5000, &output);
        if (status.errCode == SigningCodes::KeyNotFound)
            status.errText = m_keySerial; // the message ends with the serial
        if (status.errCode != 0)
            return std::nullopt;
        if (!QByteArrayView(output).isValidUtf8()) {
            status.errCode = SigningCodes::ProgramSide;
            status.errText = QStringLiteral("Подписанный документ не в кодировке UTF-8");
            return std::nullopt;
        }
        // The text begins after a byte-order mark, as decoding it would have dropped that.
        if (output.startsWith("\xEF\xBB\xBF"))
            output.remove(0, 3);
        return checkedSignedXml(std::move(output), status);
    } catch (const std::exception &e) {
        programSideFailure(status, e);
        return std::nullopt;
    }
}
