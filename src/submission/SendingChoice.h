#pragma once
#include "server/SessionRecords.h"

#include <QStringList>

class Document;
class SubmissionService;
struct CarrierDetails;

// What the sending dialog shows and what the user still has to answer, decided without
// widgets: the offices for the document's kind and the chosen one, the main declaration where
// the kind needs one, the carrier details of a guarantee certificate, and whether the document
// can go. The dialog is a view over it; the automatic sending reads canSend() alone.
class SendingChoice
{
public:
    // Asks the server for the offices (and, for a guarantee certificate with a preceding one,
    // that one's id) and preselects the office, asking for confirmation where the default rule
    // applies; a failing call throws to the caller.
    SendingChoice(Document &document, bool deleteAfterSend, SubmissionService &calls);

    Document &document() const { return m_document; }
    SubmissionService &calls() const { return m_calls; }

    // The shown folder (shortened when long), file name and the bold kind label.
    QString folderText() const;
    QString fileNameText() const;
    QString kindLabel() const;

    const CustomsOfficeList &offices() const { return m_offices; }
    // One entry per office: its code, " | " and its name.
    QStringList officeLabels() const;
    // The office the document goes to; -1 when none is chosen.
    int selectedOffice() const { return m_selectedOffice; }
    // The office the default rule confirms against.
    const QString &defaultOffice() const { return m_defaultOffice; }
    inline static const QString officeQuestion = QStringLiteral("Подтвердите правильность выбора ПТО");

    // The user picks the office at index (-1: none); a choice that differs from the default
    // office is confirmed first, and a declined confirmation leaves none chosen.
    void selectOffice(int index);

    // Whether the kind needs a main declaration, and the chosen one as shown.
    bool needsDeclaration() const;
    const QString &declarationText() const { return m_declarationText; }
    // The user chose the main declaration: its Zotra id becomes the document's, and its
    // outgoing number fills an empty one of the document.
    void chooseDeclaration(const QString &docGuid, const QString &remark, const QString &dateOf);

    // A guarantee certificate of the customs enterprise needs the carrier details; they cannot
    // be entered when the branch and department of the settings are missing.
    bool needsCarrierDetails() const;
    bool carrierDetailsEnabled() const { return !m_carrierDetailsBlocked; }
    bool lacksCarrierDetails() const;
    // Takes the carrier details the guarantee dialog returned: the contract number becomes the
    // outgoing number, and the sum is checked against the contract.
    void applyCarrierDetails(const CarrierDetails &details);

    // Something the user cannot fix here stops the sending (told once, when it was built).
    bool isStop() const { return m_isStop; }
    // Whether "Отправить" is enabled: the automatic sending goes on without asking exactly then.
    bool canSend() const;

    bool deleteAfterSend() const { return m_deleteAfterSend; }
    // "Отправить": the document takes the delete choice.
    void confirm(bool deleteAfterSend);

private:
    void checkGuarantee();
    void preselectOffice();

    Document &m_document;
    SubmissionService &m_calls;
    CustomsOfficeList m_offices;
    QString m_defaultOffice;
    QString m_declarationText;
    int m_selectedOffice = -1;
    bool m_isStop = false;
    bool m_carrierDetailsBlocked = false;
    bool m_deleteAfterSend;
};
