#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SendingChoice;
struct CarrierDetails;

// "Отправка нового документа": a view over the sending choice, in which the user confirms the
// kind, picks the customs office and supplies what the kind still needs. Its widgets carry
// object names (officeCombo, declarationEdit, chooseDeclarationButton, carrierDetailsButton,
// deleteAfterSendCheck, sendButton, cancelButton, ...).
class SendDocumentDialog : public QDialog
{
    Q_OBJECT
public:
    SendDocumentDialog(QWidget *owner, SendingChoice &choice);

    // Shows the dialog over the choice modally; true when it was closed with "Отправить".
    static bool choose(QWidget *owner, SendingChoice &choice);

    // Takes the carrier details the guarantee dialog returned.
    void applyCarrierDetails(const CarrierDetails &details);

private:
    void buildControls();
    void onOfficeChanged(int index);
    void onChooseDeclarationClicked();
    void onCarrierDetailsClicked();
    void onSendClicked();
    void updateSendState();

    SendingChoice &m_choice;
    QLabel *m_docPathLabel;
    QLabel *m_docFileNameLabel;
    QLabel *m_docTypeLabel;
    QComboBox *m_officeCombo;
    QLabel *m_declarationLabel;
    QLineEdit *m_declarationEdit;
    QToolButton *m_chooseDeclarationButton;
    QPushButton *m_carrierDetailsButton;
    QCheckBox *m_deleteAfterSendCheck;
    QPushButton *m_sendButton;
    QPushButton *m_cancelButton;
};
