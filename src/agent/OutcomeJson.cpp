/*
 * Builds an outgoing file's outcome as a JSON object with the path, size, time in milliseconds,
 * outcome key word and text.
 */
#include "OutcomeJson.h"

#include "submission/OutboxLedger.h"

QJsonObject outcomeJson(const OutboxEntry &entry, const RetryBackoff &retry)
{
    QJsonObject fields {{QStringLiteral("file"), entry.path},
                        {QStringLiteral("size"), entry.stamp.size},
                        {QStringLiteral("time"), entry.when.toString(Qt::ISODateWithMs)},
                        {QStringLiteral("outcome"), outcomeName(entry.outcome)},
                        {QStringLiteral("text"), entry.text}};
    // The next attempt is added only for a transport failure while the retry backoff reports an
    // outage.
    if (entry.outcome == OutboxEntry::Outcome::TransportFailure && retry.inOutage())
        fields.insert(QStringLiteral("next_attempt"), retry.nextAttempt().toString(Qt::ISODateWithMs));
    return fields;
}
