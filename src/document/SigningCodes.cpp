/*
 * Maps a signing or key-check result code to the Russian message the user sees, and builds the
 * full line "Ошибка N: " + message + extra. Codes with no message, 0 among them, give empty text,
 * so errorMessage then holds only the prefix and extra.
 */
#include "SigningCodes.h"

namespace SigningCodes {

QString text(int code)
{
    // Each message stands alone except those of 3, -6 and -7, which end ready for a serial number
    // or a reason passed as extra.
    switch (code) {
    case 1: return QStringLiteral("(ЭЦП) Неизвестная ошибка");
    case 2: return QStringLiteral("(ЭЦП) Ошибка открытия/чтения/поиска хранилища сертификатов.");
    case 3: return QStringLiteral("(ЭЦП) Ключ ЭЦП или личный сертификат не найден.\r\nСерийный номер ключа: ");
    case 4:
        return QStringLiteral("(ЭЦП) Не удалось найти/открыть личный ключ, соответствующий сертификату. "
                              "(Возможно, введен неверный пароль.)");
    case 5: return QStringLiteral("(ЭЦП) Корневой сертификат не найден.");
    case 6: return QStringLiteral("(ЭЦП) Ошибка в формате личного или корневого сертификата.");
    case 7: return QStringLiteral("(ЭЦП) Ошибка разбора входного XML.");
    case 8: return QStringLiteral("(ЭЦП) Ошибка сборки выходного XML.");
    case 9: return QStringLiteral("(ЭЦП) Неверная структура XML.");
    case 10: return QStringLiteral("(ЭЦП) Ошибка в процессе подписания.");
    case 11: return QStringLiteral("(ЭЦП) Ошибка в процессе проверки подписи.");
    case 12: return QStringLiteral("(ЭЦП) Неверная подпись, либо контрольные суммы проверяемых узлов не сошлись.");
    case 13: return QStringLiteral("(ЭЦП) Недостаточный размер выходного буфера.");
    case -1: return QStringLiteral("(ЭЦП) Внутренняя ошибка ключа.");
    case -2: return QStringLiteral("(ЭЦП) Процесс подписи прерван.");
    case -3: return QStringLiteral("(ЭЦП) Не найден действительный сертификат пользователя.");
    case -4: return QStringLiteral("(ЭЦП) Неверные параметры вызова функции.");
    case -5: return QStringLiteral("(ЭЦП) Ошибка инициализации ЭЦП: отсутствует библиотека enigmack.dll.");
    case -6: return QStringLiteral("(ЭЦП) Для отправки ЭПИ подключите устройство ЭЦП с серийным номером ");
    case -7: return QStringLiteral("(ЭЦП) Ошибка доступа к ключу ЭЦП: ");
    case -9: return QStringLiteral("(ЭЦП) Ошибка доступа к функциям ЭЦП.");
    default: return {};
    }
}

QString errorMessage(int code, const QString &extra)
{
    // For code 3 and serial S this gives "Ошибка 3: (ЭЦП) Ключ ЭЦП или личный сертификат не
    // найден.\r\nСерийный номер ключа: S"; for an unlisted code such as 20, only "Ошибка 20: "
    // followed by extra.
    return QStringLiteral("Ошибка %1: ").arg(code) + text(code) + extra;
}

} // namespace SigningCodes
