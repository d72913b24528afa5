#pragma once
#include "certificates/CertificateStore.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class UserPrompts;

// "Менеджер сертификатов": the user's two stores, each a list of its certificates (to whom,
// by whom, validity); a certificate's details, and deleting one after a question.
class CertificateManagerWindow : public QDialog
{
    Q_OBJECT
public:
    CertificateManagerWindow(const QString &storeLocation, UserPrompts &prompts, QWidget *parent = nullptr);

    // Reads both stores again (after an installation, or when the window is brought up again).
    void reload();

private:
    QTreeWidget *listOf(const QString &storeName) const;
    QTreeWidget *currentList() const;
    QString currentStoreName() const;
    // The certificate of the selected row of the shown store; null when none is selected.
    const CertificateStore::Entry *selectedCertificate() const;
    void updateButtons();
    void showDetails();
    void deleteSelected();

    QString m_location;
    UserPrompts &m_prompts;
    QList<CertificateStore::Entry> m_personal;
    QList<CertificateStore::Entry> m_root;

    QTabWidget *m_stores;
    QTreeWidget *m_personalList;
    QTreeWidget *m_rootList;
    QPushButton *m_detailsButton;
    QPushButton *m_deleteButton;
    QPushButton *m_closeButton;
};
