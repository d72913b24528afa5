#pragma once
#include "Certificate.h"

#include <QList>
#include <QString>

// One of the user's certificate stores: a folder of DER files ("*.cer"), one certificate
// each; the files the store adds are named by the certificate's thumbprint. "MY" holds the
// personal certificates, "ROOT" the trusted root certificates; both lie in one location (the
// user's data folder, or $VORLENT_CERTIFICATES, which tests and the demo set).
class CertificateStore
{
public:
    static inline const QString personal = QStringLiteral("MY");
    static inline const QString root = QStringLiteral("ROOT");

    static QString defaultLocation();

    CertificateStore(const QString &location, const QString &name);

    const QString &name() const { return m_name; }
    QString path() const { return m_path; }

    // Creates the folder when it is missing; false when it cannot be made.
    bool open();

    // A certificate of the store and the file it was read from, whatever that file is named.
    struct Entry {
        Certificate certificate;
        QString file;
    };
    // The certificates of the store, oldest validity first; files that hold no certificate are left out.
    QList<Entry> certificates() const;

    enum class AddResult { Added,
                           AlreadyExists,
                           Failed };
    // replaceExisting: the same certificate already there is written again; otherwise it is
    // left and the result is AlreadyExists.
    AddResult add(const Certificate &certificate, bool replaceExisting);
    // Deletes the entry's own file; false (with errorString) when it cannot be deleted or is gone.
    bool remove(const Entry &entry);

    // What failed last (open, add, remove).
    const QString &errorString() const { return m_error; }

private:
    QString fileOf(const QString &thumbprint) const;

    QString m_name;
    QString m_path;
    QString m_error;
};
