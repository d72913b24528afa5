// pack FILE OUT.zip [--key SERIAL] [--signer library|server] [--no-sign] [--sign-pi]:
// the upload archive exactly as the client would send it.
#include "Commands.h"
#include "TreeHeap.h"
#include "document/DocumentError.h"
#include "document/Document.h"
#include "document/SignComponents.h"
#include "document/SigningCodes.h"
#include "platform/UserPrompts.h"
#include "server/SessionRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace {

// Filled only by parse(); file and out are the two positional arguments.
struct PackOptions {
    QString file;
    QString out;
    QString keySerial;
    QString signer; // "library", "server", or empty: the library when one is configured
    bool noSign = false;
    // Set by --sign-pi; it becomes the answer FixedAnswer gives, unless --no-sign is also given.
    bool signPreliminaryInformation = false;
};

// The question "Подписать документ?" answered from the command line.
class FixedAnswer : public UserPrompts
{
public:
    // Messages are dropped, every question gets the same answer, and nothing is reported as
    // showing.
    explicit FixedAnswer(bool yes) : m_yes(yes) {}
    void message(const QString &, const QString &, Icon) override {}
    bool question(const QString &, const QString &) override { return m_yes; }
    bool isShowing(const QString &) const override { return false; }

private:
    bool m_yes;
};

// Returns false for an unknown dash option, a wrong count of positionals, or a --signer other than
// library or server; a trailing --key or --signer without a value also fails, through the dash
// check.
bool parse(const QStringList &arguments, PackOptions &options)
{
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--key") && hasValue)
            options.keySerial = arguments[++i];
        else if (argument == QLatin1String("--signer") && hasValue)
            options.signer = arguments[++i];
        else if (argument == QLatin1String("--no-sign"))
            options.noSign = true;
        else if (argument == QLatin1String("--sign-pi"))
            options.signPreliminaryInformation = true;
        else if (argument.startsWith(u'-'))
            return false;
        else
            positional << argument;
    }
    if (positional.size() != 2)
        return false;
    options.file = positional[0];
    options.out = positional[1];
    return options.signer.isEmpty() || options.signer == QLatin1String("library")
           || options.signer == QLatin1String("server");
}

// The configured signing library, or the reference one among the signing components.
QString signingLibraryPath()
{
    // An empty configured path falls back to libcryptoxml.so in the component folder.
    const QString configured = SignComponents::cryptoXmlPath();
    return configured.isEmpty() ? QDir(SignComponents::componentDir()).filePath(QStringLiteral("libcryptoxml.so"))
                                : configured;
}

void printLine(const QString &text)
{
    QString line = text;
    // Only CR-LF pairs become spaces; a lone newline stays in the message.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
}

bool writeArchive(const QString &path, const QByteArray &bytes)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing OUT file
    // as it was.
    QSaveFile file(path);
    // A short write counts as failure even when open and commit succeed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    printLine(QStringLiteral("Не удалось записать %1: %2").arg(path, file.errorString()));
    return false;
}

} // namespace

int packCommand(const QStringList &arguments)
{
    PackOptions options;
    if (!parse(arguments, options)) {
        std::fputs("usage: vorlent-doc pack FILE OUT.zip [--key SERIAL] [--signer library|server] [--no-sign] "
                   "[--sign-pi]\n",
                   stderr);
        return 2;
    }
    if (!QFileInfo(options.file).isFile()) {
        printLine(QStringLiteral("Файл не найден: %1").arg(options.file));
        return 1;
    }
    try {
        // The signer's tree of the envelope takes the place of the document's once it is released.
        adviseHeapForTree(options.file);
        // keySerial may be empty when --key is not given.
        Document doc(nullptr, options.keySerial, options.file);
        // The client refuses these before it signs anything.
        if (doc.docType.isEmpty()) {
            printLine(QStringLiteral("Неизвестный или неправильный формат документа."));
            return 1;
        }
        if (doc.isSigned) {
            printLine(QStringLiteral("Не допускается отправка заранее подписанного документа."));
            return 1;
        }
        if (options.noSign)
            doc.needSign = false;
        // The answer is yes only with --sign-pi and without --no-sign.
        FixedAnswer answer(options.signPreliminaryInformation && !options.noSign);

        SigningLibrary::load(signingLibraryPath());
        // Without --signer, the library is used when the loaded one has SignXML; otherwise
        // signDocument gets the fixed answer.
        const bool throughLibrary = options.signer.isEmpty() ? SigningLibrary::instance().hasSignXml()
                                                             : options.signer == QLatin1String("library");
        ResultStatus status;
        // Nothing reads the document after this one signing.
        const auto after = Document::AfterSigning::ReleaseTree;
        const std::optional<QByteArray> archive =
            throughLibrary ? doc.signDocumentDll(status, after) : doc.signDocument(answer, status, after);
        // A nonzero code or a missing archive both fail, with status 2, the same status as usage.
        if (status.errCode != 0 || !archive) {
            printLine(SigningCodes::errorMessage(status.errCode, status.errText));
            return 2;
        }
        // Status 0 when the archive is written, 1 when writing fails.
        return writeArchive(options.out, *archive) ? 0 : 1;
    } catch (const DocumentError &error) {
        printLine(error.message().simplified());
        return 1;
    }
}
