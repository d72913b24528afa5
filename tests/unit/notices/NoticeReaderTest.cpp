/*
 * Checks NoticeReader, which turns the bytes of a customs notice into a NoticeView for the window
 * of one notice code, against fixture files on disk. The fixture and view helpers load a file from
 * the notices fixture folder and read it under a code, and checkFields runs tables of fixture,
 * code, control id and expected text through view and NoticeView::field. Most tests compare
 * captions, field values, panels, remark buttons, control logs and text bodies, with the defaults
 * shown for missing or unusable data. The rest pin which codes have a viewer, how malformed input
 * fails, the windows-1251 byte-to-character mapping of streamToText and the line splitting of
 * lines.
 */
#include "document/DocumentError.h"
#include "notices/NoticeReader.h"

#include <QFile>
#include <QStringEncoder>
#include <array>
#include <gtest/gtest.h>

namespace {

// Reads the whole named file. A failed open is only a non-fatal failure, so the caller still gets
// the empty array that readAll returns for an unopened file and reads it like any other content.
QByteArray fixture(const char *name)
{
    // The fixture root comes from the VORLENT_FIXTURES compile definition, joined with the notices
    // subfolder and the file name.
    QFile f(QStringLiteral(VORLENT_FIXTURES "/notices/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// A nullopt read is recorded as a failure and replaced by a default NoticeView, so the checks that
// follow fail on their values instead of dereferencing an empty optional.
NoticeView view(int code, const char *name)
{
    const std::optional<NoticeView> v = NoticeReader::read(code, fixture(name));
    EXPECT_TRUE(v) << name;
    return v.value_or(NoticeView());
}

// gtest prints std::string mismatches as text, and toStdString gives UTF-8, which matches the
// UTF-8 literals of the tables.
std::string show(const QString &text) { return text.toStdString(); }

// One value a window shows: the fixture, its kind, the control and the expected text.
struct FieldCase {
    const char *fixture;
    int code;
    const char *id;
    const char *expected;
};

// Each case reads its fixture afresh. ASSERT_TRUE returns from this helper, so once a control id
// is missing, the remaining cases of that table are not checked.
void checkFields(const std::vector<FieldCase> &cases)
{
    for (const FieldCase &c : cases) {
        const NoticeView v = view(c.code, c.fixture);
        // Control ids are plain ASCII, so Latin-1 conversion is enough.
        const NoticeField *f = v.field(QString::fromLatin1(c.id));
        ASSERT_TRUE(f) << c.fixture << " " << c.id;
        EXPECT_EQ(show(f->value), c.expected) << c.fixture << " " << c.id;
    }
}

// Pins the code list in its order and checks hasViewer over -2 to 100, so negative codes, zero and
// codes next to listed ones are all refused. Every unlisted code must also make read return
// nullopt.
TEST(NoticeReader, FactoryKnowsExactlyTheViewerCodes)
{
    // QList equality compares element by element, so the order returned by viewerCodes is part of
    // the contract.
    const QList<int> expected {2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 17, 20, 27, 28, 73, 74, 75, 76, 78, 79, 80};
    EXPECT_EQ(NoticeReader::viewerCodes(), expected);
    for (int code = -2; code <= 100; ++code) {
        EXPECT_EQ(NoticeReader::hasViewer(code), expected.contains(code)) << code;
        if (!expected.contains(code)) {
            // acceptance.xml is well-formed, so a nullopt here comes from the code alone, not from
            // the content.
            EXPECT_FALSE(NoticeReader::read(code, fixture("acceptance.xml"))) << code;
        }
    }
}

// Code 28 is absent because its caption comes from the notice itself, as
// RequirementsReasonsAndCancellation shows. Several codes share a caption: 3 and 27, 5 and 79, and
// 73, 75 and 76.
TEST(NoticeReader, CaptionsOfTheWindows)
{
    const std::vector<std::pair<int, const char *>> cases {
        {2, "Просмотр сведений об отказе в принятии документа"},
        {3, "Просмотр сведений о принятии документа"},
        {5, "Просмотр сведений о регистрации документа"},
        {6, "Просмотр сведений о необходимости исполнения требования"},
        {7, "Просмотр сведений об отказе в выдаче разрешения/свидетельства"},
        {8, "Просмотр сведений о выдаче разрешения / свидетельства"},
        {9, "Просмотр сообщения об ошибке обработки документа"},
        {10, "Просмотр сведений об отсутствии необходимого документа"},
        {11, "Просмотр сведений о нарушении сроков подачи документа"},
        {15, "Просмотр сведений об отказе в регистрации / возврате документа"},
        {17, "Просмотр сведений о прерывании оформления документа"},
        {20, "Просмотр сведений об аннулировании документа"},
        {27, "Просмотр сведений о принятии документа"},
        {73, "Просмотр извещения"},
        {74, "Протокол ошибок ФЛК"},
        {75, "Просмотр извещения"},
        {76, "Просмотр извещения"},
        {78, "Просмотр сведений о поступлении ЭПИ в ПТО"},
        {79, "Просмотр сведений о регистрации документа"},
        {80, "Просмотр сведений о выпуске (отказе)"},
    };
    // Every SOAP kind reads a notice it does not expect without failing: it shows its defaults.
    for (const auto &[code, caption] : cases)
        EXPECT_EQ(show(NoticeReader::read(code, fixture("acceptance.xml"))->caption), caption) << code;
}

// XML notice kinds throw DocumentError on input that is not well-formed, an empty array included.
// Codes 75 and 76 read raw text records, so even an empty array gives a view with a text body.
TEST(NoticeReader, NotWellFormedXmlFailsAndTextRecordsNever)
{
    // The closing tag does not match the open b element.
    EXPECT_THROW(NoticeReader::read(8, "<a><b></a>"), DocumentError);
    EXPECT_THROW(NoticeReader::read(9, QByteArray()), DocumentError);
    for (int code : {75, 76}) {
        const std::optional<NoticeView> v = NoticeReader::read(code, QByteArray());
        ASSERT_TRUE(v);
        EXPECT_TRUE(v->text) << code;
    }
}

// A missing number shows "не определен" and a missing date "не определена". Full dates format as
// day.month.year hours:minutes:seconds, while the correction date and the delivery date limit show
// the day only.
TEST(NoticeReader, PermissionNotice)
{
    checkFields({
        {"permission-correction.xml", 8, "cxRegistrationNumber", "06611/050326/0000042"},
        {"permission-correction.xml", 8, "cxRegistrationDate", "05.03.2026 09:15:00"},
        {"permission-correction.xml", 8, "cxRegistrationLNP", "ЛНП611"},
        {"permission-correction.xml", 8, "cxPermissionNumber", "РЗ-00000042"},
        {"permission-correction.xml", 8, "cxPermissionDate", "05.03.2026 10:20:30"},
        {"permission-correction.xml", 8, "cxPermissionLNP", "ЛНП612"},
        {"permission-correction.xml", 8, "cxCorrectionDate", "05.03.2026"},
        {"permission-correction.xml", 8, "cxDeliveryCustomsCode", "не определен"},
        // Transit data; a date without its time element is an XML date.
        {"permission-transit.xml", 8, "cxDeliveryCustomsCode", "07260"},
        {"permission-transit.xml", 8, "cxDeliveryStampNumber", "BY000007"},
        {"permission-transit.xml", 8, "cxDeliveryDateLimit", "11.03.2026"},
        {"permission-transit.xml", 8, "cxPermissionDate", "06.03.2026 00:00:00"},
        {"permission-transit.xml", 8, "cxCorrectionDate", "не определена"},
        // Customs value declaration: the alternatives CDTC1, GA_DTS1, GD1, GP1; an empty
        // registration date shows the default even with a time; a date that is no date too.
        {"permission-cvd.xml", 8, "cxRegistrationNumber", "06611/070326/0000009"},
        {"permission-cvd.xml", 8, "cxRegistrationDate", "не определена"},
        {"permission-cvd.xml", 8, "cxRegistrationLNP", "ЛНП611"},
        {"permission-cvd.xml", 8, "cxPermissionNumber", "не определен"},
        {"permission-cvd.xml", 8, "cxPermissionDate", "не определена"},
        {"permission-cvd.xml", 8, "cxPermissionLNP", "не определен"},
        // A date without a time: the date and one space.
        {"permission-d2prim.xml", 8, "cxRegistrationDate", "08.03.2026 "},
        {"permission-d2prim.xml", 8, "cxCorrectionText", "Графа 8: изменен получатель\nГрафа 9: изменено лицо"},
    });
}

// The document under the notice decides the panel. Correction notices show corrPanel, and their
// copyText is each correction line followed by a newline, even the last, unlike the
// cxCorrectionText value checked in PermissionNotice. Transit and customs value declarations show
// tdPanel with empty copyText. In every case the permission view hides cxPermissionLNP and has no
// remarks button.
TEST(NoticeReader, PermissionPanelsAndCopyText)
{
    struct Case {
        const char *fixture;
        const char *panel;
        const char *copyText;
    };
    const Case cases[] = {
        {"permission-correction.xml", "corrPanel",
         "Графа 31: уточнено описание товара\nГрафа 33: код товара изменен\nГрафа 47: таможенные платежи пересчитаны\n"},
        {"permission-d2prim.xml", "corrPanel", "Графа 8: изменен получатель\nГрафа 9: изменено лицо\n"},
        {"permission-transit.xml", "tdPanel", ""},
        {"permission-cvd.xml", "tdPanel", ""},
    };
    for (const Case &c : cases) {
        const NoticeView v = view(8, c.fixture);
        EXPECT_EQ(show(v.panel), c.panel) << c.fixture;
        EXPECT_EQ(show(v.copyText), c.copyText) << c.fixture;
        EXPECT_EQ(v.hidden(), QStringList {QStringLiteral("cxPermissionLNP")});
        EXPECT_FALSE(v.remarks);
    }
}

// Each kind reads only its own element: registration.xml read as code 3 shows the default
// acceptance number, and acceptance.xml read as code 15 shows the default return text.
TEST(NoticeReader, RegistrationAcceptanceReturnAndReviewResults)
{
    checkFields({
        {"registration.xml", 5, "cxRegistrationNumber", "06611/050326/0000042"},
        {"registration.xml", 5, "cxRegistrationDate", "05.03.2026 09:15:00"},
        // An empty RegistrationNumber falls back to UVD, a missing one to UVD_ZTK; none: empty.
        {"registration-uvd.xml", 5, "cxRegistrationNumber", "06611/UVD/1"},
        {"registration-uvd-ztk.xml", 5, "cxRegistrationNumber", "06611/ZTK/2"},
        {"registration-none.xml", 5, "cxRegistrationNumber", ""},
        {"registration-none.xml", 5, "cxRegistrationDate", "не определена"},
        {"acceptance.xml", 3, "cxAcceptanceNumber", "06611/П0000042"},
        {"acceptance.xml", 3, "cxAcceptanceDate", "05.03.2026 08:00:00"},
        {"registration.xml", 3, "cxAcceptanceNumber", "не определен"},
        {"review-results.xml", 27, "cxAcceptanceNumber", "06611/П0000043"},
        {"review-results.xml", 27, "cxAcceptanceDate", "07.03.2026 12:30:00"},
        // Code 27 reads its own element, not the acceptance notice's.
        {"acceptance.xml", 27, "cxAcceptanceNumber", "не определен"},
        {"return.xml", 15, "cxReturnDate", "09.03.2026 14:00:00"},
        {"return.xml", 15, "cxReturnText", "Документ возвращен без регистрации"},
        {"acceptance.xml", 15, "cxReturnText", "не определена"},
    });
    // The font family is a property of each kind's view and is checked apart from the field
    // values.
    EXPECT_EQ(view(5, "registration.xml").fontFamily, QStringLiteral("Segoe UI"));
    EXPECT_EQ(view(3, "acceptance.xml").fontFamily, QStringLiteral("Tahoma"));
}

// The button caption carries the remark count from the notice. A count of 0, a missing count and a
// count that is not a number all hide the button.
TEST(NoticeReader, RemarksButtonShowsItsCount)
{
    struct Case {
        const char *fixture;
        int code;
        const char *remarks; // nullptr: the button is hidden
    };
    const Case cases[] = {
        {"registration.xml", 5, "Протокол замечаний (4)"},
        {"registration-uvd.xml", 5, nullptr},     // 0
        {"registration-none.xml", 5, nullptr},    // missing
        {"registration-uvd-ztk.xml", 5, nullptr}, // not a number
        {"acceptance.xml", 3, "Протокол замечаний (12)"},
        {"review-results.xml", 27, "Протокол замечаний (3)"},
        {"return.xml", 15, "Протокол замечаний (1)"},
        {"acceptance.xml", 8, nullptr}, // no button at all
    };
    for (const Case &c : cases) {
        const NoticeView v = view(c.code, c.fixture);
        if (c.remarks) {
            ASSERT_TRUE(v.remarks) << c.fixture;
            EXPECT_EQ(show(*v.remarks), c.remarks);
        } else {
            EXPECT_FALSE(v.remarks) << c.fixture;
        }
        // remarksLog follows the kind, not the button. In every case here, kinds 3, 5, 15 and 27
        // carry a log even when the button is hidden, and kind 8 never does.
        EXPECT_EQ(v.remarksLog != nullptr, c.code != 8);
    }
}

// The log is a nested NoticeView with ControlLog layout. Its header puts "Дата контроля : " before
// the control date or before the date default, and each row carries type, section, field, code,
// subcode, description and a number.
TEST(NoticeReader, RemarksWindow)
{
    const NoticeView acceptance = view(3, "acceptance.xml");
    ASSERT_TRUE(acceptance.remarksLog);
    const NoticeView &log = *acceptance.remarksLog;
    EXPECT_EQ(log.layout, NoticeLayout::ControlLog);
    EXPECT_EQ(show(log.caption), "Протокол ошибок ФЛК");
    EXPECT_EQ(show(log.header), "Дата контроля : 05.03.2026 11:00:00");
    ASSERT_EQ(log.rows.size(), 4);
    EXPECT_EQ(show(log.rows[0].errType), "0");
    EXPECT_EQ(show(log.rows[0].errSection), "Графа 31");
    EXPECT_EQ(log.rows[0].errNo, 1);
    EXPECT_EQ(show(log.rows[1].errType), "1");
    EXPECT_EQ(show(log.rows[1].errField), "Код товара");
    EXPECT_EQ(show(log.rows[1].errCode), "0330");
    EXPECT_EQ(show(log.rows[1].errSubCode), "2");
    EXPECT_EQ(show(log.rows[1].errDescription), "Код товара требует уточнения");
    // errNo counts rows from 1 in their order, so the fourth row has 4.
    EXPECT_EQ(log.rows[3].errNo, 4);

    // A control date that is no date, and a missing one.
    EXPECT_EQ(show(view(27, "review-results.xml").remarksLog->header), "Дата контроля : не определена");
    EXPECT_EQ(show(view(15, "return.xml").remarksLog->header), "Дата контроля : не определена");
    // No log at all: an empty list under its header.
    EXPECT_TRUE(view(5, "registration-none.xml").remarksLog->rows.isEmpty());
}

// A requirement text that is missing shows "не определено", whereas the reason texts show "не
// определена". For non-entry, the reason code and text are joined by " • ", and without a code
// only the text remains.
TEST(NoticeReader, RequirementsReasonsAndCancellation)
{
    checkFields({
        {"requirement.xml", 6, "cxRequirementDate", "05.03.2026 10:00:00"},
        {"requirement.xml", 6, "cxRequirementDateLimit", "08.03.2026 10:00:00"},
        {"requirement.xml", 6, "cxRequirementText", "Представить документы:\n1. Договор поставки."},
        {"requirement28.xml", 6, "cxRequirementText", "не определено"},
        {"requirement28.xml", 28, "cxRequirementDate", "05.03.2026 10:00:00"},
        {"requirement28.xml", 28, "cxRequirementDateLimit", "не определена"},
        {"refusal.xml", 7, "cxRefusalDate", "10.03.2026 16:45:00"},
        {"refusal.xml", 7, "cxRefusalText", "Не уплачены таможенные платежи"},
        {"missing.xml", 10, "cxMissingDate", "10.03.2026 16:45:00"},
        {"missing.xml", 10, "cxMissingText", "Не представлен сертификат"},
        {"missing.xml", 10, "cxDocumentCode", "01191"},
        {"missing.xml", 10, "cxDocumentNumber", "не определен"},
        {"non-entry.xml", 11, "cxNonEntryDate", "04.03.2026 00:00:00"},
        {"non-entry.xml", 11, "cxNonEntryText", "11 • Документ подан после срока"},
        {"non-entry-no-code.xml", 11, "cxNonEntryText", "Документ подан после срока"},
        {"non-entry-no-code.xml", 11, "cxNonEntryDate", "не определена"},
        {"missing.xml", 11, "cxNonEntryText", "не определена"},
        {"abort.xml", 17, "cxAbortDate", "11.03.2026 09:00:00"},
        {"abort.xml", 17, "cxAbortText", "Оформление прервано по заявлению декларанта"},
        // A date that is not a date shows the default.
        {"cancellation.xml", 20, "cxCancellationDate", "не определена"},
        {"cancellation.xml", 20, "cxCancellationNumber", "06611/050326/0000042"},
    });
    EXPECT_EQ(show(view(28, "requirement28.xml").caption), "Требование о представлении сведений 28");
    // A notice without the caption data gives a caption of one space, not an empty string or a
    // fixed default.
    EXPECT_EQ(show(view(28, "requirement28-bare.xml").caption), " ");
    // Codes 6 and 28 read the same notice into different layouts, so the layout depends on the
    // code alone.
    EXPECT_EQ(view(6, "requirement.xml").layout, NoticeLayout::Requirement);
    EXPECT_EQ(view(28, "requirement.xml").layout, NoticeLayout::Requirement28);
}

// Kinds 79 and 80 switch the labels of the three registration controls. Granted notices use their
// own wording ending in " :", and refusals use "Причина отказа", "Дата отказа" and "ЛНП отказа"
// without it, with the refusal reason shown in the number control. cxStamps joins the stamp
// numbers with ", ", next to their count.
TEST(NoticeReader, PreliminaryInformationRecordsAndTheirLabelSwitches)
{
    checkFields({
        {"epi-arrival.xml", 78, "cxUinp", "112066110000000042"},
        {"epi-arrival.xml", 78, "cxRegistrationDate", "05.03.2026 10:30:00"},
        {"epi-registration.xml", 79, "cxUinp", "112066110000000042"},
        {"epi-registration.xml", 79, "cxOperation", "Регистрация"},
        {"epi-registration.xml", 79, "cxRegistrationNumber", "06611/050326/0000042"},
        {"epi-registration.xml", 79, "cxRegistrationDate", "05.03.2026 10:40:00"},
        {"epi-registration.xml", 79, "cxRegistrationLnp", "ЛНП611"},
        {"epi-registration-refused.xml", 79, "cxRegistrationNumber", "Сведения о перевозчике не соответствуют реестру"},
        {"epi-registration-refused.xml", 79, "cxRegistrationDate", "05.03.2026 "},
        {"epi-release.xml", 80, "cxRegistrationNumber", "РЗ-00000042"},
        {"epi-release.xml", 80, "cxStampsCount", "2"},
        {"epi-release.xml", 80, "cxStamps", "BY000084, BY000085"},
        {"epi-release.xml", 80, "cxDateLimit", "не определено"},
        {"epi-release.xml", 80, "cxCustomsCode", "не определено"},
        {"epi-release-refused.xml", 80, "cxRegistrationNumber", "Товары подлежат досмотру"},
    });
    struct Case {
        const char *fixture;
        int code;
        std::array<const char *, 3> labels; // number, date, ЛНП
    };
    const Case cases[] = {
        {"epi-registration.xml", 79, {"Регистрационный номер :", "Дата регистрации :", "ЛНП регистрации :"}},
        {"epi-registration-refused.xml", 79, {"Причина отказа", "Дата отказа", "ЛНП отказа"}},
        {"epi-release.xml", 80, {"Номер разрешения :", "Дата разрешения :", "ЛНП разрешения :"}},
        {"epi-release-refused.xml", 80, {"Причина отказа", "Дата отказа", "ЛНП отказа"}},
    };
    const QStringList ids {QStringLiteral("cxRegistrationNumber"), QStringLiteral("cxRegistrationDate"),
                           QStringLiteral("cxRegistrationLnp")};
    for (const Case &c : cases) {
        const NoticeView v = view(c.code, c.fixture);
        // Every view lists the same three switchable ids in this order, and hides only
        // cxRegistrationLnp.
        EXPECT_EQ(v.switchableLabels, ids);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(show(v.field(ids[i])->label), c.labels[size_t(i)]) << c.fixture << " " << i;
        EXPECT_EQ(v.hidden(), QStringList {QStringLiteral("cxRegistrationLnp")});
    }
}

TEST(NoticeReader, TextNotices)
{
    struct Case {
        int code;
        const char *fixture;
        const char *title;
        const char *text;
    };
    // Codes 9 and 73 read XML, and 75 and 76 read text records. For code 76, a refusal switches
    // the title to "Основание для отказа" and the text to the reason alone. An incomplete UINP
    // notice gives an empty text rather than a partial one.
    const Case cases[] = {
        {9, "fault.xml", "Содержание ошибки", "ERR-42 • Ошибка обработки документа"},
        {9, "fault-no-subcode.xml", "Содержание ошибки", "Сбой"},
        {73, "uinp.xml", "Сведения о присвоении УИНП",
         "Номер перевозки (УИНП): 112066110000000042\nДата и время присвоения: 05.03.2026 10:00:00"},
        {73, "uinp-incomplete.xml", "Сведения о присвоении УИНП", ""},
        {75, "epi-arrival.txt", "Сведения о поступлении в ПТО",
         "Номер перевозки (УИНП): 112066110000000042\n\nДата и время поступления в ПТО: \n05.03.2026 10:30:00"},
        {76, "epi-permission.txt", "Сведения о разрешении",
         "Номер перевозки (УИНП): 112066110000000042\n\nНомер разрешения: РЗ-00000042            \n"
         "Дата и время разрешения: 05.03.26 11:00:00\n\nСтрана назначения: RU\nПТО назначения: 06611"},
        {76, "epi-permission-other-office.txt", "Сведения о разрешении",
         "Номер перевозки (УИНП): 112066110000000042\n\nНомер разрешения: РЗ-00000042            \n"
         "Дата и время разрешения: 05.03.26 11:00:00\n\nСтрана назначения: BY\nПТО назначения: 07260000"},
        {76, "epi-permission-otkaz.txt", "Основание для отказа", "Выпуск не разрешен: не представлено обеспечение"},
    };
    for (const Case &c : cases) {
        const NoticeView v = view(c.code, c.fixture);
        // Text layout views carry only a title and a text, never fields.
        EXPECT_EQ(v.layout, NoticeLayout::Text);
        ASSERT_TRUE(v.title && v.text) << c.fixture;
        EXPECT_EQ(show(*v.title), c.title) << c.fixture;
        EXPECT_EQ(show(*v.text), c.text) << c.fixture;
        EXPECT_TRUE(v.fields.isEmpty());
    }
}

TEST(NoticeReader, TextRecordPositionsOfShortRecords)
{
    // Text records are built as windows-1251 bytes, the encoding streamToText maps, so positions
    // in the record equal character positions.
    QStringEncoder cp1251("windows-1251");
    struct Case {
        int code;
        const char *record;
        const char *text;
    };
    // A short record shows whatever falls at each fixed position, and the parts beyond its end are
    // empty. In the second record, the date is taken from a fixed offset that lands on the space
    // before 05.03, so the shown date starts with that space.
    const Case cases[] = {
        {75, "11206611", "Номер перевозки (УИНП): 11206611\n\nДата и время поступления в ПТО: \n"},
        {75, "112066110000000042 06611 05.03", "Номер перевозки (УИНП): 112066110000000042\n\nДата и время поступления в ПТО: \n 05.03"},
        // OTKAZ anywhere, and a refusal of 79 characters or fewer shows nothing.
        {76, "OTKAZ", ""},
        {76, "Документ 112 OTKAZ", ""},
        {76, "112066110000000042 Ф", "Номер перевозки (УИНП): 112066110000000042\n\nНомер разрешения: Ф\n"
                                     "Дата и время разрешения:  \n\nСтрана назначения: \nПТО назначения: "},
    };
    for (const Case &c : cases) {
        // The UTF-8 test literal is re-encoded to windows-1251 before reading, as a real record
        // would arrive.
        const std::optional<NoticeView> v = NoticeReader::read(c.code, cp1251.encode(QString::fromUtf8(c.record)));
        ASSERT_TRUE(v && v->text);
        EXPECT_EQ(show(*v->text), c.text) << c.record;
    }
    // A refusal of 80 characters shows its one character between the head and the end.
    const QByteArray eighty = cp1251.encode(QStringLiteral("OTKAZ").leftJustified(76, u' ') + QStringLiteral("Я;\r\n"));
    // The record is 76 head characters, then Я, then the three-character end ";\r\n", 80 in all,
    // so the reason is the single character at index 76.
    EXPECT_EQ(show(*NoticeReader::read(76, eighty)->text), "Я");
}

// Every byte value gives exactly one character, including bytes with no windows-1251 letter, so a
// character index in the text always equals the byte offset in the input.
TEST(NoticeReader, StreamToTextKeepsOneCharacterPerByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = NoticeReader::streamToText(all);
    EXPECT_EQ(text.size(), all.size());
    EXPECT_EQ(text.at(0xC0), QChar(0x0410)); // А
    EXPECT_EQ(text.at(0xFF), QChar(0x044F)); // я
    EXPECT_EQ(text.at(0xA8), QChar(0x0401)); // Ё
    EXPECT_TRUE(NoticeReader::streamToText(QByteArray()).isEmpty());
}

// CRLF, LF and a lone CR each end a line. A trailing break adds no empty last line, an empty line
// between two breaks is kept, and an empty string gives no lines.
TEST(NoticeReader, LinesSplitAtEveryBreak)
{
    EXPECT_EQ(NoticeReader::lines(QStringLiteral("a\r\nb\nc\rd")), (QStringList {"a", "b", "c", "d"}));
    EXPECT_EQ(NoticeReader::lines(QStringLiteral("a\n")), QStringList {"a"});
    EXPECT_EQ(NoticeReader::lines(QStringLiteral("a\n\nb")), (QStringList {"a", "", "b"}));
    EXPECT_TRUE(NoticeReader::lines(QString()).isEmpty());
}

} // namespace
