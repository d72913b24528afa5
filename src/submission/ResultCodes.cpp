/*
 * Turns a result code into the text the user sees and shows it in the host's error box, unless the
 * code is one that is never reported.
 */
#include "ResultCodes.h"
#include "SubmissionHost.h"

#include "document/SigningCodes.h"

namespace ResultCodes {

QString text(int code)
{
    switch (code) {
    case -10: return QStringLiteral("Обработка документов данного типа на выбранном ПТО не производится.");
    case -11:
        // This text ends in a label; message appends the caller's extra right after it, so extra
        // completes the line.
        return QStringLiteral("Передача документов данного типа запрещена для текущего пользователя. Тип документа: ");
    case -12: return QStringLiteral("Корректируемый документ не найден.");
    case -13: return QStringLiteral("Корректируемый документ имеет статус, не предполагающий корректировку.");
    case -14: return QStringLiteral("Неизвестный или неправильный формат документа.");
    case -15: return QStringLiteral("Не допускается отправка заранее подписанного документа.");
    case -16: return QStringLiteral("Неподдерживаемый тип документа.");
    case -17:
        return QStringLiteral("Выбранный документ уже имеется в базе данных и имеет статус, "
                              "не предполагающий корректировку.");
    case -18: return QStringLiteral("Отзываемый документ имеет статус, не предполагающий отзыв.");
    case -20: return QStringLiteral("Ошибка авторизации.");
    case -21: return QStringLiteral("Несоответствие УНП сертификата с УНП декларанта либо таможенного представителя");
    case -98: return QStringLiteral("(SQL) Общая ошибка.");
    // Codes outside this table take the signing components' text.
    default: return SigningCodes::text(code); // the signing and key-check codes
    }
}

QString message(int code, const QString &extra)
{
    // For -12 with an empty extra: "Ошибка -12: Корректируемый документ не найден."
    return QStringLiteral("Ошибка %1: ").arg(code) + text(code) + extra;
}

} // namespace ResultCodes

void showResultError(SubmissionHost &host, int code, const QString &extra)
{
    // Ok and Stopped return here without a box, so callers may pass any status code through.
    if (ResultCodes::isReported(code))
        host.displayErrorMessage(ResultCodes::message(code, extra));
}
