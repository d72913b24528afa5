#pragma once
#include <QJsonObject>

struct DocumentRow;

// A document row as the agent writes it: the list's column names, the status name beside the
// status, times in ISO form.
QJsonObject documentJson(const DocumentRow &row, const QString &statusName);
