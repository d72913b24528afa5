/*
 * Checks how certificates are read and shown. Certificate::fromDer parses exactly one DER
 * certificate into its names, validity dates, serials and thumbprint. subjectSerialOf takes the
 * SERIALNUMBER value out of a subject text. CertificateStore keeps certificates as .cer files in a
 * store folder, and CertificateView turns a certificate into table cells and detail text.
 * Certificates come from TestCertificates::Authority with fixed dates.
 */
#include "certificates/Certificate.h"
#include "certificates/CertificateStore.h"
#include "certificates/CertificateView.h"
#include "TestCertificates.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestCertificates::Authority;

namespace {

// One named case of a subject text and the serial expected from it.
struct SerialCase {
    const char *name;
    const char *subject;
    const char *serial;
};

// The value is the text after "SERIALNUMBER=" up to the next comma or the end. Only the first such
// attribute counts, and only the upper-case name matches. A missing or empty attribute, or an
// empty name, gives an empty serial.
const SerialCase serialCases[] = {
    {"followed by a further attribute", "C=ZZ, SERIALNUMBER=7700000000000042, CN=Ольга Тестова", "7700000000000042"},
    {"at the end of the name", "C=ZZ, CN=Ольга Тестова, SERIALNUMBER=7700000000000043", "7700000000000043"},
    {"no serial attribute", "C=ZZ, CN=Ольга Тестова", ""},
    {"empty name", "", ""},
    {"empty serial", "SERIALNUMBER=, CN=x", ""},
    {"the first of two", "SERIALNUMBER=1, SERIALNUMBER=2", "1"},
    {"the attribute name is matched in upper case only", "serialNumber=5, CN=x", ""},
};

TEST(SubjectSerial, IsTheTextAfterTheAttributeUpToTheNextComma)
{
    for (const SerialCase &c : serialCases)
        EXPECT_EQ(subjectSerialOf(QString::fromUtf8(c.subject)), QString::fromUtf8(c.serial)) << c.name;
}

// Fixed UTC dates, so validity and the cell texts can be compared exactly.
const QDateTime from = QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6), Qt::UTC);
const QDateTime to = QDateTime(QDate(2033, 2, 3), QTime(4, 5, 6), Qt::UTC);

TEST(CertificateFromDer, ReadsNamesInX500FormValidityAndSerials)
{
    const Authority ca(QStringLiteral("Велигорский тестовый УЦ"));
    // The O value contains both a comma and quotes, which tests how the X.500 text escapes them.
    const QByteArray der = ca.issue({{QStringLiteral("C"), QStringLiteral("ZZ")},
                                     {QStringLiteral("serialNumber"), QStringLiteral("7700000000000042")},
                                     {QStringLiteral("O"), QStringLiteral("ООО \"Нарвель, Дорвань\"")},
                                     {QStringLiteral("CN"), QStringLiteral("Ольга Тестова")}},
                                    from, to, 0x4D2);
    const std::optional<Certificate> c = Certificate::fromDer(der);
    ASSERT_TRUE(c);
    // The serialNumber attribute is shown as SERIALNUMBER. A value with a comma is wrapped in
    // quotes, with its inner quotes doubled: ООО "Нарвель, Дорвань" becomes "ООО ""Нарвель,
    // Дорвань""".
    EXPECT_EQ(c->subject(), QStringLiteral("C=ZZ, SERIALNUMBER=7700000000000042, O=\"ООО \"\"Нарвель, Дорвань\"\"\", "
                                           "CN=Ольга Тестова"));
    EXPECT_EQ(c->issuer(), QStringLiteral("C=ZZ, CN=Велигорский тестовый УЦ"));
    EXPECT_EQ(c->subjectSerial(), QStringLiteral("7700000000000042"));
    // The certificate serial is shown in hex with leading zeros kept: 0x4D2 gives "04D2".
    EXPECT_EQ(c->serialNumber(), QStringLiteral("04D2"));
    EXPECT_EQ(c->notBefore(), from);
    EXPECT_EQ(c->notAfter(), to);
    // The thumbprint is 40 characters long, and the raw bytes are kept unchanged.
    EXPECT_EQ(c->thumbprint().size(), 40);
    EXPECT_EQ(c->der(), der);
}

TEST(CertificateFromDer, RefusesBytesThatAreNotExactlyOneCertificate)
{
    const Authority ca(QStringLiteral("Дорваньский тестовый УЦ"));
    const QByteArray der = ca.der();
    ASSERT_TRUE(Certificate::fromDer(der));
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArrayLiteral("-----BEGIN CERTIFICATE-----\nnot really\n")},
        {"cut short", der.left(der.size() - 1)},
        {"a byte after the certificate", der + '\0'},
        {"a spoilt tag", QByteArray(1, '\x31') + der.mid(1)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(Certificate::fromDer(c.bytes)) << c.what;
}

TEST(CertificateStore, AddsListsWhateverTheFileNameAndRemovesTheListedFile)
{
    QTemporaryDir location;
    const Authority ca(QStringLiteral("Нарвельский тестовый УЦ"));
    const Certificate root = *Certificate::fromDer(ca.der());
    const Certificate personal = *Certificate::fromDer(
        ca.issue({{QStringLiteral("CN"), QStringLiteral("Пётр Пробный")}}, from, to, 7));

    CertificateStore store(location.path(), CertificateStore::root);
    ASSERT_TRUE(store.open());
    // Adding without overwrite reports AlreadyExists the second time. With overwrite set, the same
    // certificate is written again and reported as Added.
    EXPECT_EQ(store.add(root, false), CertificateStore::AddResult::Added);
    EXPECT_EQ(store.add(root, false), CertificateStore::AddResult::AlreadyExists);
    EXPECT_EQ(store.add(root, true), CertificateStore::AddResult::Added);
    // A certificate put there by hand under a name of its own, and something that is no certificate.
    const auto put = [&store](const char *name, const QByteArray &bytes) {
        QFile file(store.path() + QLatin1Char('/') + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("пётр от УЦ.cer", personal.der());
    put("junk.cer", "junk");

    const QList<CertificateStore::Entry> listed = CertificateStore(location.path(), CertificateStore::root).certificates();
    // Files are listed whatever their names. "junk.cer" is skipped because it does not parse,
    // which leaves 2.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].certificate.thumbprint(), root.thumbprint()) << "oldest validity first";
    // A certificate added through the store is saved as "<thumbprint>.cer" in the store's folder.
    EXPECT_EQ(listed[0].file, store.path() + QLatin1Char('/') + root.thumbprint() + QStringLiteral(".cer"));
    EXPECT_EQ(listed[1].certificate.thumbprint(), personal.thumbprint());
    EXPECT_EQ(listed[1].file, store.path() + QStringLiteral("/пётр от УЦ.cer"));
    // The personal store uses a different folder under the same location, so it sees none of these
    // files.
    EXPECT_TRUE(CertificateStore(location.path(), CertificateStore::personal).certificates().isEmpty());

    // remove deletes the very file named in the listed entry, whether the store wrote it or not.
    EXPECT_TRUE(store.remove(listed[1]));
    EXPECT_FALSE(QFile::exists(listed[1].file));
    EXPECT_TRUE(store.remove(listed[0]));
    EXPECT_TRUE(store.certificates().isEmpty());
    // Gone already (deleted by someone else since the listing): a failure, with the file's name.
    EXPECT_FALSE(store.remove(listed[0]));
    // The error text starts with the file's path, so the user can see which file could not be
    // removed.
    EXPECT_TRUE(store.errorString().startsWith(listed[0].file)) << store.errorString().toStdString();
}

TEST(CertificateStore, ThatCannotBeMadeOrWrittenSaysWhy)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The location is a plain file, so the store folder cannot be created, and open fails with a
    // reason.
    CertificateStore underAFile(plain.fileName(), CertificateStore::personal);
    EXPECT_FALSE(underAFile.open());
    EXPECT_FALSE(underAFile.errorString().isEmpty());

    // A folder in the place of the certificate's file: the store opens, the add fails.
    const Authority ca(QStringLiteral("Тестовый УЦ"));
    const Certificate root = *Certificate::fromDer(ca.der());
    CertificateStore store(dir.path(), CertificateStore::root);
    ASSERT_TRUE(store.open());
    // A folder named like the certificate's file takes the place where it would be written, so
    // adding it fails even with overwrite set.
    ASSERT_TRUE(QDir(store.path()).mkdir(root.thumbprint() + QStringLiteral(".cer")));
    EXPECT_EQ(store.add(root, true), CertificateStore::AddResult::Failed);
    EXPECT_FALSE(store.errorString().isEmpty());
}

TEST(CertificateView, TellsCertificatesApart)
{
    const Authority ca(QStringLiteral("Тестовый УЦ"));
    const Certificate c = *Certificate::fromDer(ca.issue(
        {{QStringLiteral("serialNumber"), QStringLiteral("77")}, {QStringLiteral("CN"), QStringLiteral("Ольга")}}, from,
        to, 9));
    // There is one cell per column caption: subject, issuer, then the start and end of validity in
    // local time, formatted as "dd.MM.yyyy hh:mm:ss".
    const QStringList cells = CertificateView::cells(c);
    ASSERT_EQ(cells.size(), CertificateView::columnCaptions().size());
    EXPECT_EQ(cells[0], QStringLiteral("SERIALNUMBER=77, CN=Ольга"));
    EXPECT_EQ(cells[1], QStringLiteral("C=ZZ, CN=Тестовый УЦ"));
    EXPECT_EQ(cells[2], from.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    EXPECT_EQ(cells[3], to.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    const QString details = CertificateView::details(c);
    EXPECT_TRUE(details.contains(QStringLiteral("Серийный номер владельца: 77")));
    // The certificate serial 9 appears as "09", in the same hex form as the serial read from the
    // certificate.
    EXPECT_TRUE(details.contains(QStringLiteral("Серийный номер сертификата: 09")));
    EXPECT_TRUE(details.contains(c.thumbprint()));
    // Each store has its own title for the user, matching the names used in the installation
    // messages.
    EXPECT_EQ(CertificateView::storeTitle(CertificateStore::personal), QStringLiteral("Личные сертификаты"));
    EXPECT_EQ(CertificateView::storeTitle(CertificateStore::root),
              QStringLiteral("Доверенные корневые центры сертификации"));
}

} // namespace
