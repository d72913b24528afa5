/*
 * Exercises the ZIP helpers that pack one document and read back the first file entry. zipSingle
 * and zipOf build archives, unzipFirst returns the first regular file's bytes (or nullopt when
 * there is none, with an optional size limit), and unzipFirstTo writes that entry into a
 * QIODevice. Some archives are also opened directly with libzip to check what the writer put in
 * the central directory. Broken input and entries over the limit must come out as DocumentError,
 * never as partial data.
 */
#include "DocumentTestSupport.h"
#include "document/ZipArchive.h"
#include "document/DocumentError.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

TEST(Zip, SingleEntryRoundTripUnderTheLastNameComponent)
{
    // The large content is deflated in pieces side by side; libzip checks size and CRC on reading.
    const QByteArray small = QByteArray("<r>документ</r>").repeated(1000);
    // Each repetition is 23 bytes in UTF-8 because every Cyrillic letter takes two bytes. So small
    // is 23,000 bytes and large is about 13.8 MB.
    const QByteArray large = QByteArray("<r>документ</r>").repeated(600000);
    // The names are a Unix path, a Windows path with backslashes and a bare name. The expected
    // entry names are x.zip, doc.xml and plain.xml.
    for (const QString &name : {QStringLiteral("/tmp/out/x.zip"), QStringLiteral("C:\\in\\doc.xml"), QStringLiteral("plain.xml")})
        for (const QByteArray &content : {small, large}) {
            const QByteArray archive = zipSingle(name, content);
            // Only deflated data can make the archive, headers included, smaller than this highly
            // repetitive input, so this check rules out a stored entry.
            EXPECT_LT(archive.size(), content.size()); // compressed
            EXPECT_EQ(unzipFirst(archive), content);

            zip_error_t error;
            // With freep 0, libzip does not free the QByteArray's buffer, so archive must outlive
            // zip. zip_open_from_source takes over the source, and zip_discard releases both.
            zip_source_t *source = zip_source_buffer_create(archive.constData(), archive.size(), 0, &error);
            zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            ASSERT_NE(zip, nullptr);
            EXPECT_EQ(zip_get_num_entries(zip, 0), 1);
            const QString entry = QString::fromUtf8(zip_get_name(zip, 0, 0));
            // For "C:\\in\\doc.xml", lastIndexOf('/') is -1 and lastIndexOf('\\') is 5, so mid(6)
            // gives "doc.xml". For "plain.xml" both are -1 and mid(0) keeps the whole name.
            EXPECT_EQ(entry, name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1));
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            // The attributes come from the central directory; ZIP_OPSYS_DOS means their low byte
            // holds DOS file attributes.
            zip_file_get_external_attributes(zip, 0, 0, &system, &attributes);
            EXPECT_EQ(system, ZIP_OPSYS_DOS);
            EXPECT_EQ(attributes & 0x20u, 0x20u); // the archive attribute
            zip_discard(zip);
        }
}

TEST(Zip, FirstFileEntryWhateverItIs)
{
    // The directory entry comes first and is skipped, and the first regular file wins even though
    // it is not the .xml one.
    const QByteArray archive = zipOf({{QStringLiteral("folder/"), {}},
                                      {QStringLiteral("readme.txt"), "first"},
                                      {QStringLiteral("doc.xml"), "<r/>"}});
    EXPECT_EQ(unzipFirst(archive), QByteArray("first"));
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    EXPECT_TRUE(unzipFirstTo(archive, target));
    EXPECT_EQ(target.data(), QByteArray("first"));
}

TEST(Zip, ArchiveWithoutFilesGivesNothing)
{
    // One archive is empty and the other holds only a directory. Both are valid archives, so they
    // give nullopt and false rather than an error, and nothing is written to the target.
    for (const QByteArray &archive : {zipOf({}), zipOf({{QStringLiteral("only/"), {}}})}) {
        EXPECT_EQ(unzipFirst(archive), std::nullopt);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        EXPECT_FALSE(unzipFirstTo(archive, target));
        EXPECT_TRUE(target.data().isEmpty());
    }
}

TEST(Zip, BrokenArchivesRaiseAClearError)
{
    const QByteArray good = zipOf({{QStringLiteral("a.xml"), QByteArray("<r>content</r>").repeated(500)}});
    QByteArray corrupted = good;
    // XOR with 0x5a flips several bits, so inflating the data or checking its CRC has to fail.
    corrupted[40] = char(corrupted[40] ^ 0x5a); // inside the compressed data
    const QList<std::pair<const char *, QByteArray>> inputs = {
        {"empty", QByteArray()},
        {"not zip", QByteArray("<?xml version=\"1.0\"?><r/>")},
        {"truncated", good.left(good.size() / 2)},
        {"no end record", good.left(good.size() - 10)},
        {"corrupted data", corrupted},
    };
    // Each input must throw DocumentError, and its message must mention ZIP. An empty byte array
    // counts as broken, unlike a valid archive with no files. A normal return is reported with the
    // case's name.
    for (const auto &[name, bytes] : inputs) {
        try {
            unzipFirst(bytes);
            ADD_FAILURE() << name << ": no error";
        } catch (const DocumentError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("ZIP"))) << name << ": " << error.what();
        }
    }
}

TEST(ZipLimit, EntryLargerThanTheLimitIsRefused)
{
    const QByteArray archive = zipSingle(QStringLiteral("big.xml"), QByteArray(4096, 'x'));
    // The limit is inclusive: an entry of exactly 4096 bytes passes a limit of 4096 but is refused
    // at 4095.
    EXPECT_EQ(unzipFirst(archive, 4096)->size(), 4096);
    EXPECT_THROW(unzipFirst(archive, 4095), DocumentError);
}

TEST(ZipLimit, LyingSizeIsCaughtWhileReading)
{
    // The declared sizes say 16 bytes; the data inflates to 1 MiB.
    QByteArray archive = zipSingle(QStringLiteral("bomb.xml"), QByteArray(1 << 20, 'x'));
    // Writes the value 16 as a 32-bit little-endian number into the four bytes at the offset.
    const auto patchSize = [&archive](qsizetype at) {
        archive[at] = 16;
        archive[at + 1] = archive[at + 2] = archive[at + 3] = 0;
    };
    const qsizetype local = archive.indexOf("PK\x03\x04");
    const qsizetype central = archive.indexOf("PK\x01\x02");
    ASSERT_GE(local, 0);
    ASSERT_GE(central, 0);
    patchSize(local + 22);   // uncompressed size in the local header
    patchSize(central + 24); // and in the central directory
    // The 64 KiB limit is far above the declared 16 bytes, so a check on the declared size alone
    // passes. Only counting the bytes as they inflate catches the 1 MiB output.
    EXPECT_THROW(unzipFirst(archive, 64 * 1024), DocumentError);
}

} // namespace
