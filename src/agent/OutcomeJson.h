#pragma once
#include <QJsonObject>

struct OutboxEntry;
class RetryBackoff;

// An outgoing file's outcome as the agent writes it, with the fields of the window's list:
// file, size, time, outcome (its key word) and text (the user's words), and the next attempt
// after a transport failure.
QJsonObject outcomeJson(const OutboxEntry &entry, const RetryBackoff &retry);
