/*
 * Helpers shared by the document tests: they turn XML bytes into a Document or a parsed
 * XmlDocument, find and read fixture files, and build ZIP archives in memory with libzip. zipOf
 * adds each entry to an archive over a growable memory source. It closes the archive so the source
 * holds the finished archive. It then reads those bytes back out of the source.
 */
#include "DocumentTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <stdexcept>
#include <zip.h>

std::unique_ptr<Document> documentFromXml(const QByteArray &xml)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<Document>(nullptr, QString(), buffer);
}

XmlDocument parseXml(const QByteArray &xml) { return XmlDocument::parse(xml); }

QString fixturePath(const QString &name) { return QStringLiteral(VORLENT_FIXTURES "/documents/") + name; }

QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixturePath(name));
    // A missing fixture throws, so the test stops instead of going on with empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll();
}

QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &entries)
{
    if (entries.isEmpty()) // libzip writes nothing at all for an empty archive
        return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Keeps the memory source alive after zip_close releases the archive, so the written bytes can
    // still be read from it.
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto &[name, content] : entries) {
        const QByteArray utf8 = name.toUtf8();
        if (name.endsWith(u'/')) {
            zip_dir_add(archive, utf8.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The entry's bytes are only read when zip_close writes the archive; entries outlives that
        // call, so pointing into it is enough.
        zip_source_t *data = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(archive, utf8.constData(), data, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    zip_stat_t stat;
    // After closing, the source's size is the length of the whole written archive.
    zip_source_stat(target, &stat);
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_source_open(target);
    zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}
