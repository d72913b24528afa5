/*
 * Feeds notices built by buildNotice, from a code, a PathStep and NoticeFacts, into
 * NoticeReader::read, so the reader is checked against the notices it will be given as well as
 * against fixtures. facts supplies the sample facts under a chosen envelope root, step sets the
 * remarks, refusal and correction flags, and read builds, reads and falls back to an empty view on
 * nullopt. The tests cover field values per kind, permission panels chosen by envelope root,
 * remark and error lists, and text notices.
 */
#include "SampleNoticeFacts.h"
#include "notices/NoticeReader.h"

#include <gtest/gtest.h>

namespace {

NoticeFacts facts(const QString &envelopeRoot = QStringLiteral("DT"))
{
    return sampleNoticeFacts(envelopeRoot);
}

// Flags in order: remarks, refusal, correction. Every other PathStep member keeps its default.
PathStep step(bool withRemarks = false, bool refusal = false, bool correction = false)
{
    PathStep s;
    s.withRemarks = withRemarks;
    s.refusal = refusal;
    s.correction = correction;
    return s;
}

// Only the content of the built notice reaches the reader. A nullopt read is recorded and replaced
// by an empty view, so later checks fail on values.
NoticeView read(int code, const PathStep &s, const NoticeFacts &f = facts())
{
    const std::optional<NoticeView> v = NoticeReader::read(code, buildNotice(code, s, f).content);
    EXPECT_TRUE(v) << code;
    return v.value_or(NoticeView());
}

std::string show(const QString &t) { return t.toStdString(); }

TEST(SimNotices, EveryFieldNoticeReadsItsValues)
{
    struct Case {
        int code;
        PathStep step;
        const char *id;
        const char *expected;
    };
    const Case cases[] = {
        {3, step(true), "cxAcceptanceNumber", "06611/П0000042"},
        {3, step(true), "cxAcceptanceDate", "05.03.2026 10:20:30"},
        {27, step(true), "cxAcceptanceNumber", "06611/П0000042"},
        {5, step(), "cxRegistrationNumber", "06611/050326/0000042"},
        {5, step(), "cxRegistrationDate", "05.03.2026 09:15:00"},
        {15, step(true), "cxReturnDate", "05.03.2026 10:20:30"},
        {6, step(), "cxRequirementDateLimit", "08.03.2026 10:20:30"},
        {28, step(), "cxRequirementDate", "05.03.2026 10:20:30"},
        {7, step(), "cxRefusalText", "Не соблюдены условия выпуска товаров: не уплачены таможенные платежи"},
        {10, step(), "cxDocumentCode", "01191"},
        {10, step(), "cxDocumentNumber", "СТ-42"},
        {11, step(), "cxNonEntryText", "11 • Документ подан после истечения установленного срока"},
        {11, step(), "cxNonEntryDate", "04.03.2026 10:20:30"},
        {17, step(), "cxAbortText", "Оформление прервано по заявлению декларанта"},
        {20, step(), "cxCancellationNumber", "06611/050326/0000042"},
        {8, step(), "cxRegistrationNumber", "06611/050326/0000042"},
        {8, step(), "cxRegistrationDate", "05.03.2026 09:15:00"},
        {8, step(), "cxPermissionNumber", "РЗ-000000000042"},
        {8, step(), "cxPermissionLNP", "ЛНП611"},
        {78, step(), "cxUinp", "112066110000000042"},
        {78, step(), "cxRegistrationDate", "05.03.2026 10:20:30"},
        {79, step(), "cxRegistrationNumber", "06611/050326/0000042"},
        {79, step(false, true), "cxRegistrationNumber", "Сведения о перевозчике не соответствуют реестру"},
        {80, step(), "cxCustomsCode", "07260"},
        {80, step(false, true), "cxRegistrationNumber", "Товары подлежат таможенному досмотру"},
    };
    // Each case builds and reads its notice anew, so the flags of one case never carry over to the
    // next.
    for (const Case &c : cases) {
        const NoticeView v = read(c.code, c.step);
        ASSERT_TRUE(v.field(QString::fromLatin1(c.id))) << c.code << " " << c.id;
        EXPECT_EQ(show(v.value(QString::fromLatin1(c.id))), c.expected) << c.code << " " << c.id;
    }
    // The simulated code-28 notice yields the same caption as the requirement28.xml fixture.
    EXPECT_EQ(show(read(28, step()).caption), "Требование о представлении сведений 28");
}

// The correction flag under the default DT root gives corrPanel with one line per correction. The
// TD root gives tdPanel with empty copyText, and DTC1 still fills the registration number and LNP
// from the same facts.
TEST(SimNotices, PermissionPanelsByEnvelopeAndRoad)
{
    const NoticeView correction = read(8, step(false, false, true));
    EXPECT_EQ(show(correction.panel), "corrPanel");
    EXPECT_EQ(show(correction.copyText), "Графа 31: уточнено описание товара\nГрафа 33: код товара изменен\n"
                                         "Графа 47: таможенные платежи пересчитаны\n");
    const NoticeView transit = read(8, step(), facts(QStringLiteral("TD")));
    EXPECT_EQ(show(transit.panel), "tdPanel");
    EXPECT_EQ(show(transit.value(QStringLiteral("cxDeliveryStampNumber"))), "BY000042");
    EXPECT_TRUE(transit.copyText.isEmpty());
    const NoticeView value = read(8, step(), facts(QStringLiteral("DTC1")));
    EXPECT_EQ(show(value.value(QStringLiteral("cxRegistrationNumber"))), "06611/050326/0000042");
    EXPECT_EQ(show(value.value(QStringLiteral("cxRegistrationLNP"))), "ЛНП611");
}

// Without the remarks flag, the acceptance view has no button. Kind 2 joins the rejection code and
// text with " • " into its header above one row, and kind 74 is itself a control log with its date
// header and two rows.
TEST(SimNotices, RemarksRejectionAndErrorLists)
{
    const NoticeView accepted = read(3, step(true));
    ASSERT_TRUE(accepted.remarks);
    EXPECT_EQ(show(*accepted.remarks), "Протокол замечаний (4)");
    EXPECT_EQ(show(accepted.remarksLog->header), "Дата контроля : 05.03.2026 10:20:30");
    ASSERT_EQ(accepted.remarksLog->rows.size(), 4);
    EXPECT_EQ(show(accepted.remarksLog->rows[0].errType), "0");
    EXPECT_FALSE(read(3, step()).remarks);

    const NoticeView rejected = read(2, step());
    EXPECT_EQ(show(rejected.header), "0103 • Документ не подписан");
    ASSERT_EQ(rejected.rows.size(), 1);
    EXPECT_EQ(show(rejected.rows[0].errSection), "Подпись");

    const NoticeView errors = read(74, step());
    EXPECT_EQ(show(errors.header), "Дата контроля : 05.03.2026 10:20:30");
    EXPECT_EQ(errors.rows.size(), 2);
}

TEST(SimNotices, TextNotices)
{
    struct Case {
        int code;
        PathStep step;
        const char *title;
        const char *text;
    };
    // The permission number is padded with trailing spaces to a fixed width, so this longer number
    // shows fewer spaces than the one in the epi-permission.txt fixture. The permission date uses
    // a two-digit year.
    const Case cases[] = {
        {9, step(), "Содержание ошибки", "ERR-42 • Ошибка обработки документа ИСХ-1 в информационной системе таможенного органа"},
        {73, step(), "Сведения о присвоении УИНП",
         "Номер перевозки (УИНП): 112066110000000042\nДата и время присвоения: 05.03.2026 10:20:30"},
        {75, step(), "Сведения о поступлении в ПТО",
         "Номер перевозки (УИНП): 112066110000000042\n\nДата и время поступления в ПТО: \n05.03.2026 10:20:30"},
        {76, step(), "Сведения о разрешении",
         "Номер перевозки (УИНП): 112066110000000042\n\nНомер разрешения: РЗ-000000000042        \n"
         "Дата и время разрешения: 05.03.26 10:20:30\n\nСтрана назначения: RU\nПТО назначения: 06611"},
        {76, step(false, true), "Основание для отказа",
         "Выпуск не разрешен: не представлено обеспечение уплаты таможенных платежей"},
    };
    for (const Case &c : cases) {
        const NoticeView v = read(c.code, c.step);
        ASSERT_TRUE(v.title && v.text) << c.code;
        EXPECT_EQ(show(*v.title), c.title) << c.code;
        EXPECT_EQ(show(*v.text), c.text) << c.code;
    }
}

} // namespace
