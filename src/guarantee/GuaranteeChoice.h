#pragma once
#include "GuaranteeClient.h"
#include "GuaranteeContract.h"
#include "GuaranteeVehicle.h"
#include "LocalDatabase.h"
#include "document/Document.h"

#include <QList>
#include <functional>
#include <memory>

struct SetupInfo;

// One row of the check's error list ("Тип", "Графа", "Описание").
struct GuaranteeCheckError {
    int type = 0;
    QString field;
    QString description;
};

// What the guarantee dialog shows and decides: the local database, the chosen contract with its
// carrier, the tractor and the trailer, the texts of the three choices and which choices are
// open. No contract: neither vehicle can be chosen; a contract: the tractor; a tractor: the
// trailer. Choosing a contract again drops both vehicles.
class GuaranteeChoice
{
public:
    // How a choice's text is drawn: chosen in the normal colour, a missing required choice in
    // red, a missing trailer in dark yellow.
    enum class Look { Chosen,
                      Missing,
                      MissingOptional };

    static inline const QString notChosen = QStringLiteral("не выбран");
    static inline const QString checkHeader = QStringLiteral("Не пройден форматно-логический контроль");

    // Opens the local database named by the setup and shows the stored details, if any. A stored
    // key that no longer names a row counts as not chosen. Throws LocalDatabaseError.
    GuaranteeChoice(const SetupInfo &setup, const CarrierDetails *stored, const QString &guaranteeNum);

    QSqlDatabase connection() const { return m_database.connection(); }

    // The user's picks, by key (read here); an empty key chooses nothing.
    void chooseContract(const QString &contractGuid, const QString &carrierGuid);
    void chooseTractor(const QString &vehicleGuid);
    void chooseTrailer(const QString &vehicleGuid);
    void clearTrailer();

    bool hasContract() const { return bool(m_contract); }
    bool hasTractor() const { return bool(m_tractor); }
    bool hasTrailer() const { return bool(m_trailer); }
    QString contractGuid() const;

    QString carrierText() const;
    Look carrierLook() const { return m_contract ? Look::Chosen : Look::Missing; }
    QString contractText() const;
    QString tractorText() const;
    Look tractorLook() const { return m_tractor ? Look::Chosen : Look::Missing; }
    QString trailerText() const;
    Look trailerLook() const { return m_trailer ? Look::Chosen : Look::MissingOptional; }
    bool tractorChoiceOpen() const { return hasContract(); }
    bool trailerChoiceOpen() const { return hasTractor(); }
    bool clearTrailerVisible() const { return hasTrailer(); }

    // The check before saving: the carrier is required, the tractor unless the server waives it
    // for this certificate number (asked on every check, before the tractor is looked at).
    QList<GuaranteeCheckError> check(const std::function<bool(const QString &docNumber)> &ignoresTransport) const;
    // The keys and contract data the certificate is sent with.
    CarrierDetails details() const;

private:
    void setContract(std::unique_ptr<GuaranteeContract> contract, std::unique_ptr<GuaranteeClient> carrier);
    std::unique_ptr<GuaranteeVehicle> vehicle(const QString &guid) const;

    // The records share the connection, so they go before it.
    LocalDatabase m_database;
    QString m_docNumber;
    std::unique_ptr<GuaranteeContract> m_contract;
    std::unique_ptr<GuaranteeClient> m_carrier;
    std::unique_ptr<GuaranteeVehicle> m_tractor;
    std::unique_ptr<GuaranteeVehicle> m_trailer;
};
