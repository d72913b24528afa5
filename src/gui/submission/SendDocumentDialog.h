#pragma once
#include "server/SessionRecords.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Document;
class SubmissionService;
struct CarrierDetails;

// "Отправка нового документа": the user confirms the kind, picks the customs office and supplies
// what the kind still needs. Building it asks the server for the offices (and, for a guarantee
// certificate with a preceding one, that one's id); a failing call throws to the caller.
class SendDocumentDialog : public QDialog
{
    Q_OBJECT
public:
    SendDocumentDialog(QWidget *owner, Document &document, bool checkDelete, SubmissionService &calls);

    CustomsOfficeList ptoList;
    QString ptoDefault;
    bool isStop = false;
    Document &document;

    QLabel *docPathLabel;
    QLabel *docFileNameLabel;
    QLabel *docTypeLabel;
    QComboBox *officeCombo;
    QLabel *lblDTS;
    QLineEdit *declarationEdit;
    QToolButton *chooseDeclarationButton;
    QPushButton *carrierDetailsButton;
    QCheckBox *deleteAfterSendCheck;
    QPushButton *sendButton;
    QPushButton *cancelButton;

    // Runs the selection rule for the office at index (-1: none), as a user's choice would.
    void onOfficeChanged(int index);
    void onChooseDeclarationClicked();
    void onCarrierDetailsClicked();
    // Takes the carrier details the guarantee dialog returned: the contract number becomes the
    // outgoing number, and the sum is checked against the contract.
    void applyCarrierDetails(const CarrierDetails &details);
    void onSendClicked();
    void updateSendState();

private:
    void buildControls();
    void checkGuarantee();
    void fillOffices();
    void preselectOffice();

    SubmissionService &m_calls;
};
