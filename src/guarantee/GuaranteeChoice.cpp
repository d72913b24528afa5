/*
 * Keeps the local database connection and the records the user has picked for a guarantee. Each
 * pick reads its row by GUID and keeps it only when the row was found, with state 1. The display
 * texts, the check and the details are all derived from whichever records are held. Choosing a
 * contract replaces the carrier with it and drops both vehicles.
 */
#include "GuaranteeChoice.h"

#include "server/SessionRecords.h"

namespace {

QString vehicleText(const GuaranteeVehicle *v)
{
    // Shown as the registration number and the make joined by a bullet.
    return v ? v->regNum + QStringLiteral(" • ") + v->mark : GuaranteeChoice::notChosen;
}

} // namespace

GuaranteeChoice::GuaranteeChoice(const SetupInfo &setup, const CarrierDetails *stored, const QString &guaranteeNum)
    : m_database(setup.ptoDBPath, setup.ptoDBUser, setup.ptoDBPassw), m_docNumber(guaranteeNum)
{
    if (!stored)
        return;
    // Vehicles only under a contract that still exists.
    chooseContract(stored->ctGuid, stored->csGuid);
    // Called in this order because each choice is open only after the previous one is held. A
    // stored tractor whose contract is gone is therefore ignored.
    chooseTractor(stored->ts1Guid);
    if (!stored->ts2Guid.isEmpty())
        chooseTrailer(stored->ts2Guid);
}

std::unique_ptr<GuaranteeVehicle> GuaranteeChoice::vehicle(const QString &guid) const
{
    // An empty key gives no record, without running a query.
    if (guid.isEmpty())
        return {};
    auto record = std::make_unique<GuaranteeVehicle>(connection());
    record->read(guid);
    return record->state == 1 ? std::move(record) : nullptr;
}

void GuaranteeChoice::chooseContract(const QString &contractGuid, const QString &carrierGuid)
{
    std::unique_ptr<GuaranteeContract> contract;
    std::unique_ptr<GuaranteeClient> carrier;
    if (!contractGuid.isEmpty()) {
        contract = std::make_unique<GuaranteeContract>(connection());
        contract->read(contractGuid);
        carrier = std::make_unique<GuaranteeClient>(connection());
        carrier->read(carrierGuid);
        // The contract and the carrier are kept together or not at all. m_carrier is therefore set
        // exactly when m_contract is, which carrierText and details rely on.
        if (contract->state != 1 || carrier->state != 1)
            contract.reset(), carrier.reset();
    }
    // An empty or unknown contract key clears the contract and, through setContract, both
    // vehicles.
    setContract(std::move(contract), std::move(carrier));
}

void GuaranteeChoice::setContract(std::unique_ptr<GuaranteeContract> contract, std::unique_ptr<GuaranteeClient> carrier)
{
    m_contract = std::move(contract);
    m_carrier = std::move(carrier);
    // A new contract always starts without vehicles.
    m_tractor.reset();
    m_trailer.reset();
}

void GuaranteeChoice::chooseTractor(const QString &vehicleGuid)
{
    if (tractorChoiceOpen())
        m_tractor = vehicle(vehicleGuid); // a trailer already chosen stays
}

void GuaranteeChoice::chooseTrailer(const QString &vehicleGuid)
{
    if (trailerChoiceOpen())
        m_trailer = vehicle(vehicleGuid);
}

void GuaranteeChoice::clearTrailer()
{
    m_trailer.reset();
}

QString GuaranteeChoice::contractGuid() const
{
    return m_contract ? m_contract->guid : QString();
}

QString GuaranteeChoice::carrierText() const
{
    if (!m_contract)
        return notChosen;
    // m_carrier is held whenever m_contract is, as chooseContract keeps them together.
    return QStringLiteral("Договор №") + m_contract->num + QLatin1Char('\n') + m_carrier->name + QStringLiteral(" (")
           + m_carrier->country + QLatin1Char(')');
}

QString GuaranteeChoice::contractText() const
{
    if (!m_contract)
        return {};
    return QStringLiteral("Макс. сумма обеспечения: ") + QString::number(m_contract->summ)
           + QStringLiteral(" EUR • Территория: ") + m_contract->area;
}

QString GuaranteeChoice::tractorText() const
{
    return vehicleText(m_tractor.get());
}

QString GuaranteeChoice::trailerText() const
{
    return vehicleText(m_trailer.get());
}

QList<GuaranteeCheckError> GuaranteeChoice::check(const std::function<bool(const QString &)> &ignoresTransport) const
{
    QList<GuaranteeCheckError> errors;
    // Every error row uses type 0.
    if (!m_contract)
        errors.append({0, QStringLiteral("Перевозчик"), QStringLiteral("Не выбран перевозчик")});
    // ignoresTransport is called on every check, even when a tractor is chosen.
    if (!ignoresTransport(m_docNumber) && !m_tractor)
        errors.append({0, QStringLiteral("Транспорт"), QStringLiteral("Не выбран тягач")});
    return errors;
}

CarrierDetails GuaranteeChoice::details() const
{
    // Choices that are not made leave their fields default-constructed.
    CarrierDetails d;
    if (m_contract) {
        d.ctGuid = m_contract->guid;
        d.csGuid = m_carrier->guid;
        d.maxSumm = m_contract->summ;
        d.contractNum = m_contract->num;
    }
    if (m_tractor)
        d.ts1Guid = m_tractor->guid;
    if (m_trailer)
        d.ts2Guid = m_trailer->guid;
    return d;
}
