/*
 * Loads one customs document from a file, a ZIP's first entry or a stream, each read with a size
 * limit, and parses it into xdoc. classify then records the namespaces the root binds to the known
 * prefixes, notes whether the root carries a Signature child, and runs the reader whose root name
 * and namespace match. After that it fills displayType and regroups docId. Every loading path ends
 * in classify.
 */
#include "Document.h"
#include "DocumentError.h"
#include "NodePath.h"
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace {

DocumentError tooLarge(qint64 maxSize)
{
    return DocumentError(QStringLiteral("Файл больше допустимого размера (%1 байт)").arg(maxSize));
}

// The device's content piece by piece, refused once it passes the size limit (a device of
// known size is refused before anything is read).
XmlDocument::Reader limitedReader(QIODevice &device, qint64 maxSize)
{
    // A seekable device is refused up front when the bytes left exceed maxSize. A sequential one
    // is counted as it is read.
    if (!device.isSequential() && device.size() - device.pos() > maxSize)
        throw tooLarge(maxSize);
    // The device is captured by reference, so the reader must not outlive it. total is cumulative:
    // with maxSize 100, reads of 60 and then 50 throw on the second chunk.
    return [&device, maxSize, total = qint64(0)](char *buffer, qint64 length) mutable {
        const qint64 got = device.read(buffer, length);
        if (got < 0)
            throw DocumentError(QStringLiteral("Ошибка чтения: %1").arg(device.errorString()));
        total += got;
        if (total > maxSize)
            throw tooLarge(maxSize);
        return got;
    };
}

// The whole content, for an archive that is unpacked in memory.
QByteArray readLimited(QIODevice &device, qint64 maxSize)
{
    const XmlDocument::Reader read = limitedReader(device, maxSize);
    QByteArray bytes;
    if (!device.isSequential())
        bytes.reserve(qsizetype(device.size() - device.pos()));
    char chunk[65536];
    // The loop ends when the reader returns 0 at end of input; read errors and excess size throw
    // instead.
    while (const qint64 got = read(chunk, sizeof chunk))
        bytes.append(chunk, qsizetype(got));
    return bytes;
}

// 32 characters become 8-8-4-12 with three dashes (not the usual five-group form).
QString regrouped(const QString &id)
{
    // Only exactly 32 characters are regrouped; a 36-character dashed form or any other length is
    // returned unchanged. For example, 32 hex digits become 8, a dash, 8, a dash, 4, a dash, then
    // 12.
    if (id.size() != 32)
        return id;
    return id.left(8) + u'-' + id.mid(8, 8) + u'-' + id.mid(16, 4) + u'-' + id.mid(20);
}

bool rootMatches(XmlNode root, const QString &name, const QString &namespaceUri)
{
    if (root.qualifiedName() != name && root.localName() != name)
        return false;
    // An empty namespaceUri accepts any namespace. This covers rows without a prefix, and also
    // roots that do not declare the row's prefix, since namespaceOf then gives an empty string.
    return namespaceUri.isEmpty() || sameNamespace(root.namespaceUri(), namespaceUri);
}

// The prefixes whose namespaces the readers and the envelope look up.
constexpr const char16_t *knownPrefixes[] = {u"ESADout_CU", u"DTSout_CU", u"KDTout", u"stat_cu", u"cat_ru", u"report_by",
                                             u"gc", u"cat", u"pia", u"gra", u"gd", u"cvd", u"gdc", u"rwpi", u"atpi",
                                             u"arpi", u"ecd"};

} // namespace

Document::Document(QObject *owner, const QString &keySerial) : QObject(owner), m_keySerial(keySerial) {}

Document::Document(QObject *owner, const QString &keySerial, const QString &path, qint64 maxSize)
    : Document(owner, keySerial)
{
    const QFileInfo info(path);
    // For a path that is not a file the document stays unrecognised, and fileName and fileId stay
    // empty.
    if (!info.isFile())
        return;
    fileName = path;
    fileId = info.fileName().left(36);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file.errorString()));
    // The extension test is case-insensitive, so ".zip" and ".Zip" both take the archive way.
    if (!info.fileName().toUpper().endsWith(u".ZIP")) {
        // Parsed straight from the file: the text is never held whole beside its tree.
        xdoc = XmlDocument::parse(limitedReader(file, maxSize));
        classify();
        return;
    }
    // The archive is read whole under the same limit and closed before it is unpacked.
    const QByteArray archive = readLimited(file, maxSize);
    file.close();
    const std::optional<QByteArray> first = unzipFirst(archive, maxSize);
    if (!first)
        return;
    loadBytes(*first);
}

Document::Document(QObject *owner, const QString &keySerial, QIODevice &stream, qint64 maxSize)
    : Document(owner, keySerial)
{
    xdoc = XmlDocument::parse(limitedReader(stream, maxSize));
    classify();
    // fileName is set after classify, so it uses the regrouped docId; an unread docId gives just
    // ".xml".
    fileName = docId + QStringLiteral(".xml");
}

Document::~Document() = default;

void Document::loadBytes(const QByteArray &bytes)
{
    xdoc = XmlDocument::parse(bytes);
    classify();
}

QString Document::namespaceOf(const QString &prefix) const
{
    // An unknown prefix, like an undeclared one, gives an empty string.
    return m_namespaces.value(prefix);
}

void Document::classify()
{
    const XmlNode root = xdoc.documentElement();
    if (!root)
        return;
    // Every known prefix is inserted, with an empty URI when the root does not declare it.
    for (const char16_t *prefix : knownPrefixes) {
        const QString name = QString::fromUtf16(prefix);
        m_namespaces.insert(name, root.declaredNamespaceUri(name));
    }
    // The Signature child is looked up under the plain-name rule in the root's namespace.
    isSigned = !::findChild(root, QStringLiteral("Signature")).isNull();

    struct Row {
        const char16_t *root;
        const char16_t *prefix; // null: any namespace
        void (Document::*reader)();
    };
    static const Row rows[] = {
        {u"UVD", nullptr, &Document::readUvd},
        {u"UVD_ZTK", nullptr, &Document::readUvdZtk},
        {u"ESADout_CU", u"ESADout_CU", &Document::readEsad},
        {u"DTSout_CU", u"DTSout_CU", &Document::readDts},
        {u"KDTout_CU", u"DTSout_CU", &Document::readKdt}, // the DTS prefix, as customs software does
        {u"Stat_CU", u"stat_cu", &Document::readStatDeclaration},
        {u"WorkProcessExtract", u"report_by", &Document::readWorkProcess},
        {u"GuaranteeCertificate", u"gc", &Document::readGuarantee},
        {u"PIAirInformationCU", u"pia", &Document::readPiAir},
        {u"GoodsReleaseApplication", u"gra", &Document::readReleaseApplication},
        {u"GoodsDeclaration", u"gd", &Document::readGoodsDeclaration},
        {u"CustomsValueDeclaration", u"cvd", &Document::readCvd},
        {u"GoodsDeclarationCorrection", u"gdc", &Document::readGoodsDeclarationCorrection},
        {u"AutoPreliminaryInformation", u"atpi", &Document::readAutoPi},
        {u"RWPreliminaryInformation", u"rwpi", &Document::readRailPi},
        {u"AirPreliminaryInformation", u"arpi", &Document::readAirPi},
        {u"ExpressCargoDeclaration", u"ecd", &Document::readExpressCargo},
    };
    // Every row is tested, but row root names differ and contain no colon, so at most one reader
    // runs for a given root.
    for (const Row &row : rows) {
        const QString uri = row.prefix ? namespaceOf(QString::fromUtf16(row.prefix)) : QString();
        if (rootMatches(root, QString::fromUtf16(row.root), uri))
            (this->*row.reader)();
    }
    if (displayType.isEmpty())
        displayType = docType;
    // Regrouping comes after the readers, so each reader sees docId as written in the document.
    docId = regrouped(docId);
}
