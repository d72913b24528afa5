#pragma once
#include "guarantee/GuaranteeChoice.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class UserPrompts;

// "Ввод сведений о перевозчике": the contract with its carrier, the tractor and the trailer of a
// guarantee certificate, chosen from the local database. A view over GuaranteeChoice.
class GuaranteeDialog : public QDialog
{
    Q_OBJECT
public:
    using TransportWaiver = std::function<bool(const QString &guaranteeNum)>;

    // Opens the local database (throws LocalDatabaseError) and shows the stored details.
    GuaranteeDialog(QWidget *owner, UserPrompts &prompts, const SetupInfo &setup, const CarrierDetails *stored,
                    const QString &guaranteeNum, TransportWaiver ignoresTransport);

    // Shows the dialog modally; the details when it was saved. A database that cannot be opened
    // is told in one message and nothing is returned.
    static std::optional<CarrierDetails> edit(QWidget *owner, UserPrompts &prompts, const SetupInfo &setup,
                                              const CarrierDetails *stored, const QString &guaranteeNum,
                                              TransportWaiver ignoresTransport);

    CarrierDetails details() const { return m_choice.details(); }

    // The check with its error list; true when nothing is missing.
    bool validate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseCarrier();
    void chooseTractor();
    void chooseTrailer();
    void clearTrailer();
    void buildControls();
    void showChoice();
    // Opens the vehicle list of the contract for a tractor (kind 0) or a trailer (kind 1).
    void chooseVehicle(const QPushButton *button, int kind);
    void onSaveClicked();

    UserPrompts &m_prompts;
    GuaranteeChoice m_choice;
    TransportWaiver m_ignoresTransport;
    QLabel *m_infCarrier;
    QLabel *m_infContract;
    QLabel *m_infTransport1;
    QLabel *m_infTransport2;
    QPushButton *m_chooseCarrierButton;
    QPushButton *m_chooseTractorButton;
    QPushButton *m_chooseTrailerButton;
    QPushButton *m_clearTrailerButton;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};
