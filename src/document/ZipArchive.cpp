// Archives held in memory, read and written with libzip.
#include "ZipArchive.h"
#include "DocumentError.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <zip.h>

namespace {

// MS-DOS attribute bits: 0x10 marks a folder when entries are read, and 0x20 is the archive bit
// set on the written entry.
constexpr zip_uint32_t dosFolder = 0x10;
constexpr zip_uint32_t dosArchive = 0x20;

// An entry's data deflated beforehand (in pieces side by side), served to libzip as compressed
// data with its size and CRC so that the archive copies it instead of deflating it again.
struct Precompressed {
    // The uncompressed size, reported to libzip as the entry's size.
    qsizetype size;
    Deflate::Stream stream;
    // How far into stream.bytes reads have gone.
    qsizetype offset;

    // The libzip source callback. context is the Precompressed passed to zip_source_function.
    static zip_int64_t serve(void *context, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *self = static_cast<Precompressed *>(context);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Reset on each open, so a reopened source serves the stream from its start again.
            self->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Clamped to what is left, and 0 at the end, which ends the data. For example, a
            // 100000-byte stream read in 65536-byte requests gives 65536, then 34464, then 0.
            const qsizetype count = qsizetype(std::min<zip_uint64_t>(length, zip_uint64_t(self->stream.bytes.size() - self->offset)));
            std::memcpy(data, self->stream.bytes.constData() + self->offset, size_t(count));
            self->offset += count;
            return count;
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            // size is the content before deflating, comp_size the bytes served, and crc the CRC of
            // the content.
            stat->size = zip_uint64_t(self->size);
            stat->comp_size = zip_uint64_t(self->stream.bytes.size());
            stat->crc = self->stream.crc;
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->encryption_method = ZIP_EM_NONE;
            // The entry is dated at the moment of writing.
            stat->mtime = time(nullptr);
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD
                          | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(nullptr, data, length);
        case ZIP_SOURCE_SUPPORTS:
            // The command list ends with -1.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
        }
    }
};

// Maps libzip error codes to the messages shown to the user. For damaged data and for unlisted
// codes, libzip's own text is appended.
QString zipMessage(zip_error_t *error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("Файл не является ZIP-архивом");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("ZIP-архив повреждён или неполон (%1)").arg(QString::fromUtf8(zip_error_strerror(error)));
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("Файл в ZIP-архиве зашифрован");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("Метод сжатия файла в ZIP-архиве не поддерживается");
    default:
        return QStringLiteral("Ошибка ZIP-архива: %1").arg(QString::fromUtf8(zip_error_strerror(error)));
    }
}

[[noreturn]] void fail(zip_error_t *error)
{
    // The message is built first, because zip_error_fini releases the error's text.
    const QString message = zipMessage(error);
    zip_error_fini(error);
    throw DocumentError(message);
}

// For errors owned by an archive or a file: copied, never finalised here.
[[noreturn]] void failWith(const zip_error_t *owned)
{
    // The codes are copied into a local error because fail finalises what it is given.
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, zip_error_code_zip(owned), zip_error_code_system(owned));
    fail(&error);
}

QString tooLarge(qint64 maxEntrySize)
{
    return QStringLiteral("Файл в ZIP-архиве больше допустимого размера (%1 байт)").arg(maxEntrySize);
}

// An archive opened read-only over bytes that outlive it; closed whatever happens.
class ReadArchive
{
public:
    explicit ReadArchive(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // Empty input is reported as not a ZIP archive before libzip is involved.
        if (bytes.isEmpty()) {
            zip_error_set(&error, ZIP_ER_NOZIP, 0);
            fail(&error);
        }
        // A freep of 0 leaves the bytes owned by the caller.
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (!source)
            fail(&error);
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_archive) {
            // The source is freed here only on failure. An open archive owns its source.
            zip_source_free(source);
            fail(&error);
        }
    }
    // Read-only, so the archive is discarded rather than closed with a write.
    ~ReadArchive() { zip_discard(m_archive); }
    // A copy would discard the same archive twice.
    ReadArchive(const ReadArchive &) = delete;
    ReadArchive &operator=(const ReadArchive &) = delete;

    // The first entry that is not a folder, or -1.
    zip_int64_t firstFile() const
    {
        const zip_int64_t count = zip_get_num_entries(m_archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
            // An entry without a name is not skipped by the slash test.
            const qsizetype length = name ? qsizetype(strlen(name)) : 0;
            if (length > 0 && name[length - 1] == '/')
                continue;
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            // When the attributes cannot be read, only the name decides.
            if (zip_file_get_external_attributes(m_archive, zip_uint64_t(i), 0, &system, &attributes) == 0) {
                if (system == ZIP_OPSYS_DOS && (attributes & dosFolder))
                    continue;
                // On Unix the mode sits in the upper 16 bits of the external attributes.
                if (system == ZIP_OPSYS_UNIX && S_ISDIR(attributes >> 16))
                    continue;
            }
            return i;
        }
        return -1;
    }

    QByteArray read(zip_int64_t index, qint64 maxEntrySize) const
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The declared size is checked before anything is decompressed. An entry exactly
        // maxEntrySize bytes long is allowed.
        if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > zip_uint64_t(maxEntrySize))
            throw DocumentError(tooLarge(maxEntrySize));
        zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
        if (!file)
            failWith(zip_get_error(m_archive));
        QByteArray content;
        if (stat.valid & ZIP_STAT_SIZE)
            content.reserve(qsizetype(stat.size));
        char chunk[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
            if (got < 0) {
                zip_error_t error;
                zip_error_init(&error);
                // The codes are copied before zip_fclose, which takes the file's error with it.
                zip_error_set(&error, zip_error_code_zip(zip_file_get_error(file)),
                              zip_error_code_system(zip_file_get_error(file)));
                zip_fclose(file);
                fail(&error);
            }
            if (got == 0)
                break;
            // The actual size is checked as well, because a declared size may be missing or
            // differ. For example, with a limit of 100000, a second 65536-byte chunk would bring
            // the total to 131072, so the entry is refused before that chunk is appended.
            if (content.size() + got > maxEntrySize) {
                zip_fclose(file);
                throw DocumentError(tooLarge(maxEntrySize));
            }
            content.append(chunk, qsizetype(got));
        }
        zip_fclose(file);
        return content;
    }

private:
    zip_t *m_archive = nullptr;
};

} // namespace

std::optional<QByteArray> unzipFirst(const QByteArray &archive, qint64 maxEntrySize)
{
    // The archive is discarded when this returns or throws.
    const ReadArchive zip(archive);
    const zip_int64_t index = zip.firstFile();
    if (index < 0)
        return std::nullopt;
    return zip.read(index, maxEntrySize);
}

bool unzipFirstTo(const QByteArray &archive, QIODevice &target, qint64 maxEntrySize)
{
    // Unpacked whole first, so that a failure leaves target untouched.
    const std::optional<QByteArray> content = unzipFirst(archive, maxEntrySize);
    if (!content)
        return false;
    target.write(*content);
    return true;
}

QByteArray zipSingle(const QString &fileName, const QByteArray &content)
{
    // Deflated here at zipDeflateLevel, then passed on as a precompressed stream.
    return zipSingle(fileName, content.size(), Deflate::raw(content, zipDeflateLevel));
}

QByteArray zipSingle(const QString &fileName, qsizetype contentSize, Deflate::Stream deflated)
{
    // Both separators count, and when there is neither, cut is -1 and the whole name is kept. For
    // example, "a\b/c.xml" gives "c.xml".
    const qsizetype cut = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const QByteArray entryName = fileName.mid(cut + 1).toUtf8();

    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that the archive is written into.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        fail(&error);
    // The extra reference keeps target alive after zip_close, so the written bytes can be read
    // back. Every path therefore frees target itself.
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        fail(&error);
    }
    // Lives on the stack until zip_close, which is where libzip reads from it.
    Precompressed precompressed {contentSize, std::move(deflated), 0};
    zip_source_t *data = zip_source_function(archive, &Precompressed::serve, &precompressed);
    const zip_int64_t index = data ? zip_file_add(archive, entryName.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        // An entry that was not added leaves data with this code, so it is freed here.
        zip_source_free(data);
        // The code is copied before zip_discard releases the archive and its error.
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        zip_source_free(target);
        fail(&error);
    }
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, dosArchive);
    // Already deflated: the archive takes the stream as it is.
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zipDeflateLevel);
    // The archive is written into target here, and serve is called during this step.
    if (zip_close(archive) != 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        zip_source_free(target);
        fail(&error);
    }

    QByteArray result;
    zip_stat_t stat;
    // Reads the whole buffer back. If the stat, the open or the read fails, the result is empty
    // rather than an exception.
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        result.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_source_read(target, result.data(), stat.size);
        result.resize(got < 0 ? 0 : qsizetype(got));
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    return result;
}
