// Every element the viewers read, found in the notices the simulator stores.
#include "SimTestServer.h"
#include "document/NodePath.h"

#include <QMap>
#include <QStringDecoder>

namespace {

using namespace SimUploads;

// How read() gets a value from a notice: XML text, a formatted date, an integer, a count of child
// elements, or a character range of the decoded text.
enum class Reading { Text,
                     Date,
                     Count,
                     Chars,
                     Children };

// One value a viewer reads: which submitted document, which of its notice file types, and where in
// that notice.
struct PathCase {
    const char *document; // which of the documents below
    int fileType;
    Reading how;
    QString path;     // node path; for Chars "a-b" (b < 0: counted from the end)
    QString expected; // "*": any non-empty value; {rqN}: the request id in N digits
};

// One level of this path lists several element names, so the same path serves the declaration,
// transit and customs-value notices (dt-1, td-0 and dtc-0 all use it).
const QString A = QStringLiteral("s:Body/-DocumentPermissionNotice/-NoticeInfo/-Document/-DocumentBody/-DT,-TD,-DTC1,-DTC2/-Custom/");
const QString B = QStringLiteral("s:Body/-DocumentPermissionNotice/-NoticeInfo/-Document/-DocumentBody/-TD/-Custom/-GD_0/");
const QString C = QStringLiteral("s:Body/-DocumentPermissionNotice/-NoticeInfo/-Document/-DocumentBody/-DT,-KDT/-Custom/-GD_0/");
const QString N8 = QStringLiteral("s:Body/-DocumentPermissionNotice/-NoticeInfo/");
const QString R = QStringLiteral("s:Body/-DocumentRegistrationNotice/-NoticeInfo/");
const QString P = QStringLiteral("s:Body/-DocumentAcceptanceNotice/-NoticeInfo/");
const QString V = QStringLiteral("s:Body/-ReviewResultsNotice/-NoticeInfo/");
const QString T = QStringLiteral("s:Body/-DocumentReturnNotice/-NoticeInfo/");
const QString Q = QStringLiteral("s:Body/-DocumentRequirementNotice/-NoticeInfo/");
const QString F = QStringLiteral("s:Body/-DocumentRefusalNotice/-NoticeInfo/");
const QString M = QStringLiteral("s:Body/-DocumentMissingNotice/-NoticeInfo/");
const QString K = QStringLiteral("s:Body/-DocumentAbortNotice/-NoticeInfo/");
const QString N = QStringLiteral("s:Body/-DocumentNonEntryNotice/-NoticeInfo/");
const QString when = QStringLiteral("16.12.2026 10:20:30");
// The {rq7} and {rq10} placeholders are filled in with the request id by the test.
const QString regNo = QStringLiteral("06650/161226/{rq7}");
const QString uinp = QStringLiteral("11206650{rq10}");

// An expected "<missing>" means the element must be absent, because read() returns that text as
// its default for Text and Date.
const PathCase cases[] = {
    {"dt-1", 3, Reading::Text, P + "-AcceptanceNumber", "06650/П{rq7}"},
    {"dt-1", 3, Reading::Date, P + "-DateAccepted", when},
    {"dt-1", 3, Reading::Count, P + "-ControlLog/-EntryCount", "4"},
    {"dt-1", 3, Reading::Date, P + "-ControlLog/-ControlDate", when},
    {"dt-1", 3, Reading::Children, P + "-ControlLog/-Entries|Entry", "4"},
    {"dt-1", 3, Reading::Text, P + "-ControlLog/-Entries/-Entry/-Type", "0"},
    {"dt-1", 3, Reading::Text, P + "-ControlLog/-Entries/-Entry/-Section", "*"},
    {"dt-1", 3, Reading::Text, P + "-ControlLog/-Entries/-Entry/-Field", "*"},
    {"dt-1", 3, Reading::Text, P + "-ControlLog/-Entries/-Entry/-Code", "*"},
    {"dt-1", 3, Reading::Text, P + "-ControlLog/-Entries/-Entry/-SubCode", "*"},
    {"dt-1", 3, Reading::Text, P + "-ControlLog/-Entries/-Entry/-Text", "*"},
    {"dt-1", 27, Reading::Text, V + "-AcceptanceNumber", "06650/П{rq7}"},
    {"dt-1", 27, Reading::Date, V + "-DateAccepted", when},
    {"dt-1", 27, Reading::Count, V + "-ControlLog/-EntryCount", "4"},
    {"dt-1", 27, Reading::Date, V + "-ControlLog/-ControlDate", when},
    {"dt-1", 5, Reading::Text, R + "-RegistrationNumber", regNo},
    {"dt-1", 5, Reading::Date, R + "-DateRegistered", when},
    {"dt-1", 5, Reading::Count, R + "-ControlLog/-EntryCount", "0"},
    {"dt-1", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-NOM_REG,-GA_DTS1,-GA_DTS2", regNo},
    {"dt-1", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-DATE_REG,-GD1", "16.12.2026"},
    {"dt-1", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-TIME_REG,-GA_TIME", "10:20:30"},
    {"dt-1", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-LNP_REG,-GP1", "ЛНП650"},
    {"dt-1", 8, Reading::Text, N8 + "-PermissionNumber", "РЗ-{rq12}"},
    {"dt-1", 8, Reading::Date, N8 + "-DatePermitted", when},
    {"dt-1", 8, Reading::Text, A + "-GC_0,-CDTC1,-CDTC2/-LNP_RAZR", "ЛНП650"},
    {"dt-1", 8, Reading::Text, C + "-DATE_KORR", "16.12.2026"},
    {"dt-1", 8, Reading::Text, C + "-KORR_PV",
     "Графа 31: уточнено описание товара\nГрафа 33: код товара изменен\nГрафа 47: таможенные платежи пересчитаны"},
    {"dt-1", 8, Reading::Text, B + "-DEST_PLACE", "<missing>"},
    {"td-0", 8, Reading::Text, B + "-DEST_PLACE", "07260"},
    {"td-0", 8, Reading::Text, B + "-STAMP_NUMBERS", "BY{rq6}"},
    {"td-0", 8, Reading::Text, B + "-TRANSIT_DATE", "21.12.2026"},
    {"td-0", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-NOM_REG,-GA_DTS1,-GA_DTS2", regNo},
    {"td-0", 8, Reading::Text, C + "-KORR_PV", "<missing>"},
    {"td-0", 8, Reading::Text, C + "-D2_PRIM", "<missing>"},
    {"dtc-0", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-NOM_REG,-GA_DTS1,-GA_DTS2", regNo},
    {"dtc-0", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-DATE_REG,-GD1", "16.12.2026"},
    {"dtc-0", 8, Reading::Text, A + "-GA_0,-CDTC1,-CDTC2/-LNP_REG,-GP1", "ЛНП650"},
    {"dt-2", 6, Reading::Date, Q + "-DateIssued", when},
    {"dt-2", 6, Reading::Date, Q + "-ExpirationDate", "19.12.2026 10:20:30"},
    {"dt-2", 6, Reading::Text, Q + "-RequirementText", "*"},
    {"dt-3", 28, Reading::Text, Q + "-RequirementReason/-Description", "Требование о представлении сведений"},
    {"dt-3", 28, Reading::Text, Q + "-RequirementReason/-ReasonCode", "28"},
    {"dt-3", 28, Reading::Date, Q + "-DateRequirement", when},
    {"dt-3", 28, Reading::Date, Q + "-ExpirationDate", "19.12.2026 10:20:30"},
    {"dt-4", 7, Reading::Date, F + "-DateRefused", when},
    {"dt-4", 7, Reading::Text, F + "-RefusalReason", "*"},
    {"dt-5", 15, Reading::Date, T + "-DateReturned", when},
    {"dt-5", 15, Reading::Text, T + "-ReturnReason", "*"},
    {"dt-5", 15, Reading::Count, T + "-ControlLog/-EntryCount", "4"},
    {"dt-5", 15, Reading::Date, T + "-ControlLog/-ControlDate", when},
    {"dt-6", 17, Reading::Date, K + "-DateAborted", when},
    {"dt-6", 17, Reading::Text, K + "-AbortReason", "*"},
    {"dt-7", 11, Reading::Date, N + "-MaxExpectedDate", "15.12.2026 10:20:30"},
    {"dt-7", 11, Reading::Text, N + "-NonEntryReason/-ReasonCode", "11"},
    {"dt-7", 11, Reading::Text, N + "-NonEntryReason/-Description", "*"},
    {"dt-8", 10, Reading::Date, M + "-DateRejected", when},
    {"dt-8", 10, Reading::Text, M + "-RejectionReason", "*"},
    {"dt-8", 10, Reading::Text, M + "-MissingDocumentInfo/-DocumentType", "01191"},
    {"dt-8", 10, Reading::Text, M + "-MissingDocumentInfo/-Number", "СТ-{rq}"},
    {"dt-9", 9, Reading::Text, "s:Body/s:Fault/s:Code/s:Subcode/s:Value", "ERR-{rq}"},
    {"dt-9", 9, Reading::Text, "s:Body/s:Fault/s:Reason/s:Text", "*"},
    {"pi-0", 73, Reading::Text, "UINP", uinp},
    {"pi-0", 73, Reading::Text, "Date_In", "16.12.2026"},
    {"pi-0", 73, Reading::Text, "Time_In", "10:20:30"},
    {"pi-0", 75, Reading::Chars, "1-18", uinp},
    {"pi-0", 75, Reading::Chars, "25-43", when},
    {"pi-0", 78, Reading::Text, "cat:RefDocumentID", uinp},
    {"pi-0", 78, Reading::Date, "cat:DocumentDateTime", when},
    {"pi-0", 79, Reading::Text, "DeclarationID", uinp},
    {"pi-0", 79, Reading::Text, "GA_0/KOD_TO", "Регистрация"},
    {"pi-0", 79, Reading::Text, "GA_0/NOM_REG", regNo},
    {"pi-0", 79, Reading::Text, "GA_0/DATE_REG", "16.12.2026"},
    {"pi-0", 79, Reading::Text, "GA_0/TIME_REG", "10:20:30"},
    {"pi-0", 79, Reading::Text, "GA_0/LNP_REG", "ЛНП650"},
    {"pi-0", 80, Reading::Text, "DeclarationID", uinp},
    {"pi-0", 80, Reading::Text, "GC_0/KOD_TO", "Выпуск разрешен"},
    {"pi-0", 80, Reading::Text, "GC_0/NOM_REG", "РЗ-{rq12}"},
    {"pi-0", 80, Reading::Text, "GC_0/DATE_REG", "16.12.2026"},
    {"pi-0", 80, Reading::Text, "GC_0/TIME_REG", "10:20:30"},
    {"pi-0", 80, Reading::Text, "GC_0/LNP_REG", "ЛНП650"},
    {"pi-0", 80, Reading::Text, "GD_0/STAMP_COUNT", "2"},
    {"pi-0", 80, Reading::Text, "GD_0/STAMP_NUMBERS", "*"},
    {"pi-0", 80, Reading::Text, "GD_0/TRANSIT_DATE", "21.12.2026"},
    {"pi-0", 80, Reading::Text, "GD_0/DEST_CUST_CODE", "07260"},
    {"pi-4", 76, Reading::Chars, "1-18", uinp},
    {"pi-4", 76, Reading::Chars, "20-42", "РЗ-{rq12}        "},
    {"pi-4", 76, Reading::Chars, "44-51", "16.12.26"},
    {"pi-4", 76, Reading::Chars, "53-60", "10:20:30"},
    {"pi-4", 76, Reading::Chars, "62-63", "RU"},
    {"pi-4", 76, Reading::Chars, "65-72", "11206650"},
    {"pi-5", 76, Reading::Chars, "20-24", "OTKAZ"},
    {"pi-5", 76, Reading::Chars, "77--3", "Выпуск не разрешен: не представлено обеспечение уплаты таможенных платежей"},
    {"pi-6", 79, Reading::Text, "GA_0/KOD_TO", "Отказ в регистрации"},
    {"pi-6", 79, Reading::Text, "GA_0/PRICYINA", "*"},
    {"pi-7", 80, Reading::Text, "GC_0/KOD_TO", "Отказ в выпуске"},
    {"pi-7", 80, Reading::Text, "GC_0/PRICYINA", "*"},
    {"pi-8", 74, Reading::Text, "Date_FLK", "16.12.2026"},
    {"pi-8", 74, Reading::Text, "Time_FLK", "10:20:30"},
    {"pi-8", 74, Reading::Children, "|Prttkl_er", "2"},
    {"pi-8", 74, Reading::Text, "Prttkl_er/Kod_err", "PI-012"},
    {"pi-8", 74, Reading::Text, "Prttkl_er/Text_err", "*"},
};

// The range is 1-based and inclusive, and the text is decoded as windows-1251 first so positions
// count characters, not bytes. "77--3" splits at the first '-' into 77 and "-3", so in a
// 200-character text it returns characters 77 to 197.
QString characters(const QByteArray &bytes, const QString &range)
{
    const QString text = QStringDecoder("windows-1251").decode(bytes);
    const int from = range.section(u'-', 0, 0).toInt();
    const QString toText = range.mid(range.indexOf(u'-') + 1);
    // A negative end counts back from the end of the text, as described for PathCase.
    const int to = toText.toInt() < 0 ? int(text.size()) + toText.toInt() : toText.toInt();
    return text.mid(from - 1, to - from + 1);
}

QString read(const QByteArray &bytes, Reading how, const QString &path)
{
    // Character ranges are taken from plain text, so no XML parsing is attempted.
    if (how == Reading::Chars)
        return characters(bytes, path);
    const XmlDocument doc = XmlDocument::parse(bytes);
    switch (how) {
    case Reading::Date: return getDocDate(doc, path, "<missing>", "dd.mm.yyyy hh:nn:ss");
    // A missing element gives -1, which never matches an expected count.
    case Reading::Count: return QString::number(getDocInt(doc, path, -1));
    case Reading::Children:
        // The path is split at '|': the part before it is passed as the path and the part after it
        // as the child name, so "-ControlLog/-Entries|Entry" counts Entry elements.
        return QString::number(getChildList(doc.documentElement(), path.section(u'|', 0, 0), path.section(u'|', 1)).size());
    default: return getDocText(doc, path, "<missing>");
    }
}

} // namespace

class NoticePaths : public SimTest
{};

TEST_F(NoticePaths, EveryElementTheViewersReadIsThere)
{
    // The names link cases to submissions. The digit in each number picks the road, and so which
    // notices exist: "ИСХ-2" ends in 2 and, as in the road test, yields the notice of type 6 that
    // the dt-2 cases read.
    const struct {
        const char *name;
        QString fixture;
        QString kind;
        QString number;
    } documents[] = {
        {"dt-1", "signing/esad-im.xml", "ЭГТД", "ИСХ-1"},
        {"dt-2", "signing/esad-im.xml", "ЭГТД", "ИСХ-2"},
        {"dt-3", "signing/esad-im.xml", "ЭГТД", "ИСХ-3"},
        {"dt-4", "signing/esad-im.xml", "ЭГТД", "ИСХ-4"},
        {"dt-5", "signing/esad-im.xml", "ЭГТД", "ИСХ-5"},
        {"dt-6", "signing/esad-im.xml", "ЭГТД", "ИСХ-6"},
        {"dt-7", "signing/esad-im.xml", "ЭГТД", "ИСХ-7"},
        {"dt-8", "signing/esad-im.xml", "ЭГТД", "ИСХ-8"},
        {"dt-9", "signing/esad-im.xml", "ЭГТД", "ИСХ-9"},
        {"td-0", "documents/esad-transit-default.xml", "ЭДТТ", "ТР-0"},
        {"dtc-0", "signing/dts-form1.xml", "ЭДТС", "ДТС-0"},
        {"pi-0", "signing/esad-epi.xml", "ЭПИ", "ЭПИ-0"},
        {"pi-4", "signing/esad-epi.xml", "ЭПИ", "ЭПИ-4"},
        {"pi-5", "signing/esad-epi.xml", "ЭПИ", "ЭПИ-5"},
        {"pi-6", "signing/esad-epi.xml", "ЭПИ", "ЭПИ-6"},
        {"pi-7", "signing/esad-epi.xml", "ЭПИ", "ЭПИ-7"},
        {"pi-8", "signing/esad-epi.xml", "ЭПИ", "ЭПИ-8"},
    };
    QMap<QString, int> rq;
    for (const auto &d : documents)
        rq[d.name] = submit(d.kind, d.number, archive(signedEnvelope(d.fixture, senderKey)), "06650");
    // Several passes before anything is read, so each document has gone through its road.
    for (int i = 0; i < 6; ++i)
        pass();
    for (const PathCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 file %2 %3").arg(c.document).arg(c.fileType).arg(c.path).toStdString());
        // An unknown document name gives id 0, whose empty notice is caught by the ASSERT below.
        const int id = rq.value(c.document);
        const QByteArray bytes = notice(id, c.fileType);
        // Fatal, so a missing notice stops the test instead of failing every case that follows.
        ASSERT_FALSE(bytes.isEmpty());
        QString expected = c.expected;
        // Fills each sized placeholder with the id zero-padded to that width (id 42 with {rq7}
        // gives "0000042"), then {rq} with the plain id.
        for (int width : {12, 10, 8, 7, 6})
            expected.replace(QStringLiteral("{rq%1}").arg(width), QString::number(id).rightJustified(width, u'0'));
        expected.replace(QStringLiteral("{rq}"), QString::number(id));
        const QString value = read(bytes, c.how, c.path);
        // "*" accepts any value that is present and not empty.
        if (expected == QLatin1String("*"))
            EXPECT_FALSE(value.isEmpty() || value == QLatin1String("<missing>")) << value.toStdString();
        else
            EXPECT_EQ(value, expected);
    }
    // The permission text without a refusal carries no OTKAZ anywhere.
    EXPECT_FALSE(QString::fromLatin1(notice(rq["pi-4"], 76)).contains(QLatin1String("OTKAZ")));
}
