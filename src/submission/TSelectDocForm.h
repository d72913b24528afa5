#pragma once
#include "server/SessionRecords.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDocument;
class TSubmissionCalls;
struct TAddCertInfo;

// "Отправка нового документа": the user confirms the kind, picks the customs office and supplies
// what the kind still needs. Building it asks the server for the offices (and, for a guarantee
// certificate with a preceding one, that one's id); a failing call throws to the caller.
class TSelectDocForm : public QDialog
{
    Q_OBJECT
public:
    TSelectDocForm(QWidget *owner, TDocument &document, bool checkDelete, TSubmissionCalls &calls);

    TPtoRecList ptoList;
    QString ptoDefault;
    bool isStop = false;
    TDocument &document;

    QLabel *cxDocPath;
    QLabel *cxDocFileName;
    QLabel *cxDocTypeLabel;
    QComboBox *cxPTO;
    QLabel *lblDTS;
    QLineEdit *cxDTS;
    QToolButton *cxDTSButton;
    QPushButton *btnAddCertInfo;
    QCheckBox *cxDoDelete;
    QPushButton *cxOKButton;
    QPushButton *cxCancelButton;

    // Runs the selection rule for the office at index (-1: none), as a user's choice would.
    void cxPTOChange(int index);
    void cxDTSButtonClick();
    void btnAddCertInfoClick();
    // Takes the carrier details the guarantee dialog returned: the contract number becomes the
    // outgoing number, and the sum is checked against the contract.
    void applyCarrierDetails(const TAddCertInfo &details);
    void cxOKButtonClick();
    void updateSendState();

private:
    void buildControls();
    void checkGuarantee();
    void fillOffices();
    void preselectOffice();

    TSubmissionCalls &m_calls;
};
