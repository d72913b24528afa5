#pragma once
#include <QString>

// The outcome of a submission call or a signing: 0 success, otherwise a result code.
struct ResultStatus {
    int errCode = 0;
    QString errText;
};
