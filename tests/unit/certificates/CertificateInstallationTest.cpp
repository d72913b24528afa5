/*
 * Checks CertificateInstallation::install. It puts a user certificate into the "MY" store folder
 * and an authority's root certificate into the root store under a location folder. Personal
 * certificates with the same subject serial are removed, but only once the new one has been added.
 * The root is taken as the first caLength bytes of the given root, and a length of 0 skips it. The
 * Installation fixture gives each test a fresh temporary location, an authority and a current
 * certificate. thumbprints lists what is on disk in a store folder. The texts shown to the user
 * are checked as well.
 */
#include "certificates/Certificate.h"
#include "certificates/CertificateInstallation.h"
#include "certificates/CertificateStore.h"
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestCertificates::Authority;

namespace {

// The subject serial shared by the current certificate and the "older" ones that installation must
// replace.
const QString userSerial = QStringLiteral("7700000000000042");

// Opens a new CertificateStore each time, so the list reflects the files now on disk, in the order
// certificates() gives.
QStringList thumbprints(const QString &location, const QString &store)
{
    QStringList list;
    for (const CertificateStore::Entry &c : CertificateStore(location, store).certificates())
        list << c.certificate.thumbprint();
    return list;
}

QString thumbprint(const QByteArray &der)
{
    // The bytes must parse, because the optional is dereferenced without a check.
    return Certificate::fromDer(der)->thumbprint();
}

// A fresh pair of stores, an authority, and the user's certificate issued by it.
class Installation : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The subject is C=ZZ, then serialNumber if one is given, then CN. The certificate is valid
    // for one year starting startedDaysAgo days back, so 400 gives a certificate that expired 35
    // days ago, while 1 gives a current one. number becomes the certificate's serial.
    QByteArray personalCertificate(const QString &serial, int startedDaysAgo, long number) const
    {
        TestCertificates::Attributes subject {{QStringLiteral("C"), QStringLiteral("ZZ")}};
        if (!serial.isEmpty())
            subject.append({QStringLiteral("serialNumber"), serial});
        subject.append({QStringLiteral("CN"), QStringLiteral("Ольга Тестова")});
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-startedDaysAgo);
        return ca.issue(subject, start, start.addYears(1), number);
    }

    // quint32(-1) is a marker meaning "the whole root", passed as root.size(). Any other value,
    // such as 0, is passed on as the declared root length.
    CertificateInstallation::Result install(const QByteArray &personal, quint32 caLength = quint32(-1))
    {
        const QByteArray root = ca.der();
        return CertificateInstallation::install(location, personal, root,
                                                caLength == quint32(-1) ? quint32(root.size()) : caLength);
    }

    QTemporaryDir dir;
    // Declared after dir because it is built from dir's path, and members are initialised in
    // declaration order.
    QString location = dir.filePath(QStringLiteral("certificates"));
    Authority ca {QStringLiteral("Велигорский тестовый УЦ")};
    // Declared after ca because ca issues it. It starts valid one day ago and uses certificate
    // number 2.
    QByteArray current = personalCertificate(userSerial, 1, 2);
};

TEST_F(Installation, PutsThePersonalCertificateIntoMyAndTheRootIntoRoot)
{
    const auto result = install(current);
    EXPECT_TRUE(result.personalInstalled);
    EXPECT_TRUE(result.rootInstalled);
    EXPECT_EQ(thumbprints(location, CertificateStore::personal), QStringList {thumbprint(current)});
    EXPECT_EQ(thumbprints(location, CertificateStore::root), QStringList {thumbprint(ca.der())});
}

TEST_F(Installation, TwiceInARowLeavesOneCopyAndReportsBothInstalled)
{
    ASSERT_TRUE(install(current).personalInstalled);
    const auto again = install(current);
    EXPECT_TRUE(again.personalInstalled);
    EXPECT_TRUE(again.rootInstalled) << "the root already present counts as installed";
    EXPECT_EQ(thumbprints(location, CertificateStore::personal), QStringList {thumbprint(current)});
    EXPECT_EQ(thumbprints(location, CertificateStore::root).size(), 1);
}

// Three certificates are present: an older one with the same serial, a colleague's with a
// different serial and one with no serial. Installing current replaces only the older one, so
// three remain: current, colleague and noSerial.
TEST_F(Installation, RemovesOlderCertificatesWithTheSameSubjectSerialOnly)
{
    const QByteArray older = personalCertificate(userSerial, 400, 1);
    const QByteArray colleague = personalCertificate(QStringLiteral("7700000000000099"), 10, 3);
    const QByteArray noSerial = personalCertificate(QString(), 10, 4);
    for (const QByteArray &der : {older, colleague, noSerial})
        ASSERT_TRUE(install(der).personalInstalled);
    ASSERT_EQ(thumbprints(location, CertificateStore::personal).size(), 3);

    EXPECT_TRUE(install(current).personalInstalled);
    const QStringList after = thumbprints(location, CertificateStore::personal);
    EXPECT_FALSE(after.contains(thumbprint(older)));
    EXPECT_TRUE(after.contains(thumbprint(current)));
    EXPECT_TRUE(after.contains(thumbprint(colleague)));
    EXPECT_TRUE(after.contains(thumbprint(noSerial)));
    EXPECT_EQ(after.size(), 3);
}

TEST_F(Installation, RemovesAnOlderCertificateStoredUnderAnyName)
{
    ASSERT_TRUE(QDir().mkpath(location + QStringLiteral("/MY")));
    // A certificate copied by hand under a name of its own. Installation must find it by its
    // contents, not by its file name.
    QFile byHand(location + QStringLiteral("/MY/старая карта.cer"));
    ASSERT_TRUE(byHand.open(QIODevice::WriteOnly));
    byHand.write(personalCertificate(userSerial, 400, 1));
    byHand.close();
    const auto result = install(current);
    EXPECT_TRUE(result.personalInstalled);
    // olderNotRemoved lists a message for each older certificate that could not be deleted. Here
    // it must be empty.
    EXPECT_TRUE(result.olderNotRemoved.isEmpty()) << result.olderNotRemoved.join('|').toStdString();
    EXPECT_FALSE(byHand.exists());
    EXPECT_EQ(thumbprints(location, CertificateStore::personal), QStringList {thumbprint(current)});
}

// A new certificate without a subject serial cannot be matched with older ones, so both stay and
// the store holds 2.
TEST_F(Installation, ACertificateWithoutSubjectSerialRemovesNothing)
{
    const QByteArray older = personalCertificate(userSerial, 400, 1);
    ASSERT_TRUE(install(older).personalInstalled);
    const QByteArray noSerial = personalCertificate(QString(), 1, 5);
    EXPECT_TRUE(install(noSerial).personalInstalled);
    EXPECT_EQ(thumbprints(location, CertificateStore::personal).size(), 2);
}

TEST_F(Installation, WithCaCertLengthZeroTheRootIsNotInstalledAndThePersonalOneIs)
{
    // A declared root length of 0 skips the root, and the summary reports that while the personal
    // certificate is installed.
    const auto result = install(current, 0);
    EXPECT_FALSE(result.rootInstalled);
    EXPECT_TRUE(result.personalInstalled);
    EXPECT_TRUE(thumbprints(location, CertificateStore::root).isEmpty());
    EXPECT_TRUE(CertificateInstallation::summary(result).contains(
        QStringLiteral("Сертификат Удостоверяющего центра: не установлен.\r\nЛичный сертификат: установлен.")));
}

TEST_F(Installation, BytesThatAreNoCertificateLeaveMyUntouchedAndStillInstallTheRoot)
{
    ASSERT_TRUE(install(current).personalInstalled);
    // The bytes start like DER but are no certificate. The personal store keeps the certificate
    // from before, and the root is still installed on its own.
    const auto result = install(QByteArrayLiteral("\x30\x03\x02\x01\x05 not a certificate"));
    EXPECT_FALSE(result.personalInstalled);
    EXPECT_TRUE(result.rootInstalled);
    EXPECT_EQ(thumbprints(location, CertificateStore::personal), QStringList {thumbprint(current)});
    // A root of the right length whose bytes are no certificate is not installed either.
    const QByteArray junk(400, 'x');
    EXPECT_FALSE(CertificateInstallation::install(location, current, junk, 400).rootInstalled);
}

TEST_F(Installation, AStoreThatCannotBeWrittenReportsNotInstalledAndKeepsTheOlderCertificate)
{
    const QByteArray older = personalCertificate(userSerial, 400, 1);
    ASSERT_TRUE(install(older).personalInstalled);
    // A folder where the new certificate's file would go: the add fails.
    ASSERT_TRUE(QDir(location + QStringLiteral("/MY")).mkdir(thumbprint(current) + QStringLiteral(".cer")));
    const auto result = install(current);
    EXPECT_FALSE(result.personalInstalled);
    EXPECT_TRUE(result.rootInstalled);
    EXPECT_EQ(thumbprints(location, CertificateStore::personal), QStringList {thumbprint(older)})
        << "the older certificate stays when the new one could not be added";

    // A location that cannot be made at all: neither part is installed.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    // A plain file used as the location, so no store folder can be created under it.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QByteArray root = ca.der();
    const auto nowhere = CertificateInstallation::install(plain.fileName(), current, root, quint32(root.size()));
    EXPECT_FALSE(nowhere.personalInstalled);
    EXPECT_FALSE(nowhere.rootInstalled);
}

TEST(InstallationTexts, AreTheUsersMessages)
{
    // With the first flag set and the second clear, the summary reports the authority's
    // certificate installed and the personal one not. It also gives the advice on store names and
    // the hint about the "ОК" button, lines separated by "\r\n".
    EXPECT_EQ(CertificateInstallation::summary({true, false, {}}),
              QStringLiteral("Проверьте правильность установки сертификатов в хранилищах \"Личные сертификаты\" и "
                             "\"Доверенные корневые центры сертификации\"\r\n\r\nСертификат Удостоверяющего центра: "
                             "установлен.\r\nЛичный сертификат: не установлен.\r\n\r\nНажмите \"ОК\" для перехода в "
                             "менеджер сертификатов."));
    // The given phone numbers are appended after "Номера телефонов: ".
    EXPECT_EQ(CertificateInstallation::noPersonalCertificateMessage(QStringLiteral("+999 00 200-00-01")),
              QStringLiteral("Не найдено данных о личном сертификате.\r\nСвяжитесь с РУП \"Тарвенис\" для выяснения "
                             "причин.\r\nНомера телефонов: +999 00 200-00-01"));
    // Each path and reason that could not be deleted follows the personal certificate line, before
    // the closing hint.
    CertificateInstallation::Result olderKept {true, true, {QStringLiteral("/s/MY/a.cer: Permission denied")}};
    EXPECT_TRUE(CertificateInstallation::summary(olderKept)
                    .contains(QStringLiteral("Личный сертификат: установлен.\r\nНе удалось удалить сертификат: "
                                             "/s/MY/a.cer: Permission denied\r\n\r\nНажмите")));
    // Only the text after the last "/" or "\" is kept, with ".cer" appended. This keeps the name
    // inside the store folder.
    EXPECT_EQ(CertificateInstallation::proposedFileName(QStringLiteral("1A2B3C")), QStringLiteral("1A2B3C.cer"));
    EXPECT_EQ(CertificateInstallation::proposedFileName(QStringLiteral("../x/1A2B")), QStringLiteral("1A2B.cer"));
    EXPECT_EQ(CertificateInstallation::proposedFileName(QStringLiteral("C:\\x\\1A2C")), QStringLiteral("1A2C.cer"));
}

} // namespace
