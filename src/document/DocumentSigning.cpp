// Signing the envelope through one of the two components and packing the stored form.
#include "CommonUtils.h"
#include "document/Document.h"
#include "SignComponents.h"
#include "SigningCodes.h"
#include "SigningOutput.h"

#include "platform/UserPrompts.h"
#include "ResultStatus.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <exception>
#include <functional>

namespace {

using Signer = std::function<std::optional<QStringList>(const QString &envelope)>;

void programSideFailure(ResultStatus &status, const std::exception &e)
{
    status.errCode = SigningCodes::ProgramSide;
    status.errText = QString::fromUtf8(e.what());
}

// Build, sign when needed, store and pack; any error of the program's side is -9.
std::optional<QByteArray> signAndPack(Document &doc, ResultStatus &status, bool askForPreliminaryInformation,
                                      const Signer &sign)
{
    status = ResultStatus{};
    try {
        const QString envelope = doc.buildEnvelope();
        if (askForPreliminaryInformation && doc.docType == QStringLiteral("ЭПИ")
            && UserPrompts::instance().question(QStringLiteral("Vorlent"), QStringLiteral("Подписать документ?")))
            doc.needSign = true;
        const std::optional<QStringList> lines = doc.needSign ? sign(envelope)
                                                              : SigningOutput::textLines(envelope);
        if (status.errCode != 0 || !lines)
            return std::nullopt;
        return zipSingle(doc.fileName, SigningOutput::storedForm(*lines));
    } catch (const std::exception &e) {
        programSideFailure(status, e);
        return std::nullopt;
    }
}

bool isXmlDocument(const QString &text)
{
    QXmlStreamReader xml(text);
    bool hasElement = false;
    while (!xml.atEnd())
        hasElement = xml.readNext() == QXmlStreamReader::StartElement || hasElement;
    return hasElement && !xml.hasError();
}

// A component that reports success still has to give back a document: an empty or non-XML
// answer would otherwise be packed and uploaded as if it were signed.
std::optional<QStringList> signedLines(const QString &signedText, ResultStatus &status)
{
    if (!isXmlDocument(signedText)) {
        status.errCode = SigningCodes::ProgramSide;
        status.errText = QStringLiteral("Подписанный документ пуст или не является XML");
        return std::nullopt;
    }
    return SigningOutput::textLines(signedText);
}

} // namespace

std::optional<QByteArray> Document::signDocument(ResultStatus &status)
{
    return signAndPack(*this, status, true, [&](const QString &envelope) {
        QString text = envelope;
        return signText(signingId(), text, status);
    });
}

std::optional<QByteArray> Document::signDocumentDll(ResultStatus &status)
{
    return signAndPack(*this, status, false,
                       [&](const QString &envelope) { return signTextDll(signingId(), envelope, status); });
}

std::optional<QStringList> Document::signText(const QString &documentId, QString &envelopeText, ResultStatus &status)
{
    status = ResultStatus{};
    try {
        const SignedXmlServer server;
        QString signedText;
        status.errCode = server.sign(envelopeText, keySerial, {documentId}, SignedXmlServer::signMode, &signedText);
        if (status.errCode != 0)
            return std::nullopt;
        std::optional<QStringList> lines = signedLines(signedText, status);
        if (lines)
            envelopeText = signedText;
        return lines;
    } catch (const std::exception &e) {
        programSideFailure(status, e);
        return std::nullopt;
    }
}

std::optional<QStringList> Document::signTextDll(const QString &documentId, const QString &envelopeText,
                                                  ResultStatus &status)
{
    status = ResultStatus{};
    try {
        const QByteArray input = envelopeText.toUtf8();
        QByteArray output;
        status.errCode = SigningLibrary::instance().signXml(input, documentId, keySerial, int(input.size()) + 5000,
                                                            &output);
        if (status.errCode == SigningCodes::KeyNotFound)
            status.errText = keySerial;   // the message ends with the serial
        if (status.errCode != 0)
            return std::nullopt;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString signedText = utf8.decode(output);
        if (utf8.hasError()) {
            status.errCode = SigningCodes::ProgramSide;
            status.errText = QStringLiteral("Подписанный документ не в кодировке UTF-8");
            return std::nullopt;
        }
        return signedLines(signedText, status);
    } catch (const std::exception &e) {
        programSideFailure(status, e);
        return std::nullopt;
    }
}
