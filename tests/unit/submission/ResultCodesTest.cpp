/*
 * Checks ResultCodes. message builds the shown text from Ошибка, the code, a colon, the code's
 * table text and the extra text; a code without a text shows only the extra. text is empty for
 * codes outside the table. isReported excludes success 0 and -99, the result of an operation the
 * user stopped.
 */
#include "submission/ResultCodes.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int code;
    const char *extra;
    const char *expected;
};

// Some table texts end with a label that the extra completes, such as the key serial after a line
// break for code 3. -98 joins its extra with no space, and an empty extra still leaves the label
// in place.
const Case cases[] = {
    {-98, "Lost connection to server during query",
     "Ошибка -98: (SQL) Общая ошибка.Lost connection to server during query"},
    {3, "2900000000000101",
     "Ошибка 3: (ЭЦП) Ключ ЭЦП или личный сертификат не найден.\r\nСерийный номер ключа: 2900000000000101"},
    {3, "", "Ошибка 3: (ЭЦП) Ключ ЭЦП или личный сертификат не найден.\r\nСерийный номер ключа: "},
    {-19, "x", "Ошибка -19: x"},
    {-8, "", "Ошибка -8: "},
    {-14, "", "Ошибка -14: Неизвестный или неправильный формат документа."},
    {-15, "", "Ошибка -15: Не допускается отправка заранее подписанного документа."},
    {-17, "",
     "Ошибка -17: Выбранный документ уже имеется в базе данных и имеет статус, не предполагающий корректировку."},
    {-11, "ЭГТД", "Ошибка -11: Передача документов данного типа запрещена для текущего пользователя. Тип документа: ЭГТД"},
    {-6, "2900000000000101",
     "Ошибка -6: (ЭЦП) Для отправки ЭПИ подключите устройство ЭЦП с серийным номером 2900000000000101"},
    {-5, "", "Ошибка -5: (ЭЦП) Ошибка инициализации ЭЦП: отсутствует библиотека enigmack.dll."},
    {-21, "", "Ошибка -21: Несоответствие УНП сертификата с УНП декларанта либо таможенного представителя"},
    {-10, "", "Ошибка -10: Обработка документов данного типа на выбранном ПТО не производится."},
    {-20, "", "Ошибка -20: Ошибка авторизации."},
};

TEST(ResultCodes, MessageIsCodeTextAndExtraGluedTogether)
{
    for (const Case &c : cases)
        EXPECT_EQ(ResultCodes::message(c.code, QString::fromUtf8(c.extra)), QString::fromUtf8(c.expected))
            << "code " << c.code;
}

TEST(ResultCodes, EveryTabledCodeHasATextAndOthersNone)
{
    // The codes that have a text. 0, -8, -19, -99 and the neighbours 14 and -97 have none.
    const int tabled[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, -2, -3, -4, -5, -6, -7, -9,
                          -10, -11, -12, -13, -14, -15, -16, -17, -18, -20, -21, -98};
    for (int code : tabled)
        EXPECT_FALSE(ResultCodes::text(code).isEmpty()) << code;
    for (int code : {0, -8, -19, -99, 14, -97})
        EXPECT_TRUE(ResultCodes::text(code).isEmpty()) << code;
}

TEST(ResultCodes, SuccessAndStoppedAreNeverReported)
{
    EXPECT_FALSE(ResultCodes::isReported(0));
    EXPECT_FALSE(ResultCodes::isReported(-99));
    EXPECT_TRUE(ResultCodes::isReported(-19));
    EXPECT_TRUE(ResultCodes::isReported(-98));
}

} // namespace
