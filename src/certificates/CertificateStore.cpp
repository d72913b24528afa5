/*
 * Keeps certificates as DER files in a per-store folder under one location. Files added by the
 * store are named by thumbprint, so the same certificate always maps to one file. open must
 * succeed before add writes. certificates reads back every parseable file sorted by validity
 * start. Failures of open, add and remove are recorded in m_error for errorString.
 */
#include "CertificateStore.h"

#include "platform/UserDataFolder.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString CertificateStore::defaultLocation()
{
    const QString explicitLocation = qEnvironmentVariable("VORLENT_CERTIFICATES");
    // A non-empty VORLENT_CERTIFICATES overrides the default folder under the user's data folder.
    return explicitLocation.isEmpty() ? userDataFolder() + QStringLiteral("/certificates") : explicitLocation;
}

CertificateStore::CertificateStore(const QString &location, const QString &name)
    : m_name(name), m_path(QDir(location).filePath(name))
{
}

bool CertificateStore::open()
{
    // mkpath also returns true when the folder already exists.
    if (QDir().mkpath(m_path))
        return true;
    m_error = QStringLiteral("Не удалось создать папку хранилища ") + m_path;
    return false;
}

QString CertificateStore::fileOf(const QString &thumbprint) const
{
    return QDir(m_path).filePath(thumbprint + QStringLiteral(".cer"));
}

QList<CertificateStore::Entry> CertificateStore::certificates() const
{
    QList<Entry> list;
    const QDir dir(m_path);
    // Files are read in name order so that stable_sort keeps that order among certificates with
    // equal start dates.
    for (const QString &name : dir.entryList({QStringLiteral("*.cer")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // Unreadable files and files that are no certificate are skipped silently.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<Certificate> c = Certificate::fromDer(file.readAll()))
            list.append({*c, file.fileName()});
    }
    std::stable_sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) {
        return a.certificate.notBefore() < b.certificate.notBefore();
    });
    return list;
}

CertificateStore::AddResult CertificateStore::add(const Certificate &certificate, bool replaceExisting)
{
    const QString path = fileOf(certificate.thumbprint());
    // Presence is checked by thumbprint file name only; a copy of the same certificate stored
    // under another name is not detected.
    if (!replaceExisting && QFileInfo::exists(path))
        return AddResult::AlreadyExists;
    QString error;
    if (writeWholeFile(path, certificate.der(), &error))
        return AddResult::Added;
    // The error keeps the target path in front of the write error.
    m_error = path + QStringLiteral(": ") + error;
    return AddResult::Failed;
}

bool CertificateStore::remove(const Entry &entry)
{
    // The entry's recorded file is deleted, whatever its name, so certificates added by other
    // means can also be removed.
    QFile file(entry.file);
    if (file.remove())
        return true;
    m_error = file.fileName() + QStringLiteral(": ") + file.errorString();
    return false;
}
