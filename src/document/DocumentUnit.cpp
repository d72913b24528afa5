/*
 * Loads one document from a file path or an open stream and sorts it by its root element. Both
 * loading constructors read the bytes under the size limit, and a path ending in .zip (in any
 * case) is replaced by its archive's first entry. loadBytes parses the bytes into xdoc and then
 * calls classify, which fills the namespace fields from the root, sets isSigned, and runs the
 * reader chosen by the root's name. Because the stream constructor builds fileName from docId, it
 * has to run after that reader.
 */
#include "DocumentUnit.h"
#include "CommonUtils.h"
#include "DocumentError.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace {

// The whole content, refused once it passes the size limit (read in chunks: a stream of
// unknown length is never trusted with one huge allocation).
QByteArray readLimited(QIODevice &device)
{
    // The error is built rather than thrown here, so the check on size and the check in the loop
    // throw the same message.
    const auto tooLarge = [] {
        return DocumentError(QStringLiteral("Файл больше допустимого размера (%1 байт)").arg(maxUnzippedSize()));
    };
    // Only random-access devices report how much is left, so they are refused before anything is
    // read; a sequential device is limited only by the running total in the loop.
    if (!device.isSequential() && device.size() - device.pos() > maxUnzippedSize())
        throw tooLarge();
    QByteArray bytes;
    if (!device.isSequential())
        bytes.reserve(qsizetype(device.size() - device.pos()));
    char chunk[65536];
    for (;;) {
        const qint64 got = device.read(chunk, sizeof chunk);
        // read gives -1 on an error and 0 at the end of the data.
        if (got < 0)
            throw DocumentError(QStringLiteral("Ошибка чтения: %1").arg(device.errorString()));
        if (got == 0)
            break;
        // The total is checked before the append, so the buffer never grows past the limit;
        // content of exactly maxUnzippedSize bytes is accepted.
        if (bytes.size() + got > maxUnzippedSize())
            throw tooLarge();
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

// 32 characters become 8-8-4-12 with three dashes (not the usual five-group form).
QString regrouped(const QString &id)
{
    // Any other length, including an empty id or one that already has dashes, is returned as it
    // is. For example, "0123456789abcdef0123456789abcdef" becomes
    // "01234567-89abcdef-0123-456789abcdef".
    if (id.size() != 32)
        return id;
    return id.left(8) + u'-' + id.mid(8, 8) + u'-' + id.mid(16, 4) + u'-' + id.mid(20);
}

bool rootMatches(XmlNode root, const QString &name, const QString &namespaceUri)
{
    // A row's name is matched against the qualified name or the local name, so both "UVD" and
    // "x:UVD" match "UVD".
    if (root.qualifiedName() != name && root.localName() != name)
        return false;
    // An empty URI accepts the root in any namespace; otherwise the URIs are compared ignoring
    // ASCII case.
    return namespaceUri.isEmpty() || sameNamespace(root.namespaceUri(), namespaceUri);
}

} // namespace

TDocument::TDocument(QObject *owner, const QString &keySerial) : QObject(owner), keySerial(keySerial) {}

TDocument::TDocument(QObject *owner, const QString &keySerial, const QString &path) : TDocument(owner, keySerial)
{
    // A missing path or a directory gives an empty document without a fileName and without an
    // error.
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    fileName = path;
    fileId = info.fileName().left(36);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file.errorString()));
    QByteArray bytes = readLimited(file);
    file.close();
    // If the archive yields no first entry, the constructor returns with fileName and fileId set
    // but with no parsed tree.
    if (info.fileName().toUpper().endsWith(u".ZIP")) {
        std::optional<QByteArray> first = unzipFirst(bytes);
        if (!first)
            return;
        bytes = std::move(*first);
    }
    loadBytes(bytes);
}

TDocument::TDocument(QObject *owner, const QString &keySerial, QIODevice &stream) : TDocument(owner, keySerial)
{
    // fileName comes from docId, which exists only after classify's reader has run; if no reader
    // sets it, the name is ".xml".
    loadBytes(readLimited(stream));
    fileName = docId + QStringLiteral(".xml");
}

TDocument::~TDocument() = default;

void TDocument::loadBytes(const QByteArray &bytes)
{
    xdoc = XmlDocument::parse(bytes);
    classify();
}

// This table maps each namespace prefix to the field that holds its URI. classify fills the fields
// through it and namespaceOf reads them; the static is built on the first call.
const QList<std::pair<QString, QString TDocument::*>> &TDocument::prefixFields()
{
    static const QList<std::pair<QString, QString TDocument::*>> fields = {
        {QStringLiteral("ESADout_CU"), &TDocument::ESADout_CU}, {QStringLiteral("DTSout_CU"), &TDocument::DTSout_CU},
        {QStringLiteral("KDTout"), &TDocument::KDTout},         {QStringLiteral("stat_cu"), &TDocument::stat_cu},
        {QStringLiteral("cat_ru"), &TDocument::cat_ru},         {QStringLiteral("report_by"), &TDocument::report_by},
        {QStringLiteral("gc"), &TDocument::gc},                 {QStringLiteral("cat"), &TDocument::cat},
        {QStringLiteral("pia"), &TDocument::pia},               {QStringLiteral("gra"), &TDocument::gra},
        {QStringLiteral("gd"), &TDocument::gd},                 {QStringLiteral("cvd"), &TDocument::cvd},
        {QStringLiteral("gdc"), &TDocument::gdc},               {QStringLiteral("rwpi"), &TDocument::rwpi},
        {QStringLiteral("atpi"), &TDocument::atpi},             {QStringLiteral("arpi"), &TDocument::arpi},
        {QStringLiteral("ecd"), &TDocument::ecd},
    };
    return fields;
}

QString TDocument::namespaceOf(const QString &prefix) const
{
    for (const auto &[name, field] : prefixFields())
        if (name == prefix)
            return this->*field;
    // A prefix that is not in the table gives the empty string.
    return {};
}

void TDocument::classify()
{
    const XmlNode root = xdoc.documentElement();
    // If there is no root element, for example after a failed parse, every field keeps its
    // previous value.
    if (!root)
        return;
    for (const auto &[prefix, field] : prefixFields())
        this->*field = root.declaredNamespaceUri(prefix);
    // Signature is looked up only among the root's direct children, in the root's namespace, or in
    // any namespace when the root has none.
    isSigned = !::findChild(root, QStringLiteral("Signature")).isNull();

    struct Row {
        const char16_t *root;
        QString TDocument::*namespaceField;   // null: any namespace
        void (TDocument::*reader)();
    };
    static const Row rows[] = {
        {u"UVD", nullptr, &TDocument::readUvd},
        {u"UVD_ZTK", nullptr, &TDocument::readUvdZtk},
        {u"ESADout_CU", &TDocument::ESADout_CU, &TDocument::readEsad},
        {u"DTSout_CU", &TDocument::DTSout_CU, &TDocument::readDts},
        {u"KDTout_CU", &TDocument::DTSout_CU, &TDocument::readKdt},   // the DTS prefix, as customs software does
        {u"Stat_CU", &TDocument::stat_cu, &TDocument::readStatDeclaration},
        {u"WorkProcessExtract", &TDocument::report_by, &TDocument::readWorkProcess},
        {u"GuaranteeCertificate", &TDocument::gc, &TDocument::readGuarantee},
        {u"PIAirInformationCU", &TDocument::pia, &TDocument::readPiAir},
        {u"GoodsReleaseApplication", &TDocument::gra, &TDocument::readReleaseApplication},
        {u"GoodsDeclaration", &TDocument::gd, &TDocument::readGoodsDeclaration},
        {u"CustomsValueDeclaration", &TDocument::cvd, &TDocument::readCvd},
        {u"GoodsDeclarationCorrection", &TDocument::gdc, &TDocument::readGoodsDeclarationCorrection},
        {u"AutoPreliminaryInformation", &TDocument::atpi, &TDocument::readAutoPi},
        {u"RWPreliminaryInformation", &TDocument::rwpi, &TDocument::readRailPi},
        {u"AirPreliminaryInformation", &TDocument::arpi, &TDocument::readAirPi},
        {u"ExpressCargoDeclaration", &TDocument::ecd, &TDocument::readExpressCargo},
    };
    // No row name contains a colon and the names differ from each other, so at most one row
    // matches and at most one reader runs.
    for (const Row &row : rows) {
        const QString uri = row.namespaceField ? this->*row.namespaceField : QString();
        if (rootMatches(root, QString::fromUtf16(row.root), uri))
            (this->*row.reader)();
    }
    if (displayType.isEmpty())
        displayType = docType;
    // The id is regrouped after the reader has run, so a 32-character id read from the document is
    // stored in dashed form.
    docId = regrouped(docId);
}
