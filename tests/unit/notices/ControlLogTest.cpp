/*
 * Checks how NoticeReader builds control-log rows. Read with code 3, an acceptance notice puts its
 * log entries into the remarks rows, with type 0 first, capped in count and with each value cut to
 * its column width. Read with code 2 or 74, a notice fills the view's own header and rows from
 * fixture files. acceptanceWithLog writes a SOAP envelope around a log of given entry types and
 * namespace, and remarksRows reads it back.
 */
#include "document/XmlDom.h"
#include "notices/ControlLog.h"
#include "notices/NoticeReader.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Namespace of the notice element. The last namespace test shows that any URI ending in
// /CustomsService is accepted too.
const QString serviceNamespace = QStringLiteral("http://customs.zotra.example/CustomsService");

// An acceptance notice whose log holds entries of these types; "-" writes an entry without a type.
QByteArray acceptanceWithLog(const QStringList &types, const QString &uri = serviceNamespace)
{
    QString entries;
    for (qsizetype i = 0; i < types.size(); ++i) {
        // Entry i gets code C(i+1) and text entry i+1, so each row's code tells which log position
        // it came from.
        const QString type = types[i] == u"-" ? QString() : QStringLiteral("<Type>%1</Type>").arg(types[i]);
        entries += QStringLiteral("<Entry>%1<Code>C%2</Code><Text>entry %2</Text></Entry>").arg(type).arg(i + 1);
    }
    return QStringLiteral("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
                          "<DocumentAcceptanceNotice xmlns=\"%1\"><NoticeInfo><ControlLog><EntryCount>%2</EntryCount>"
                          "<Entries>%3</Entries></ControlLog></NoticeInfo></DocumentAcceptanceNotice></s:Body></s:Envelope>")
        .arg(uri)
        .arg(types.size())
        .arg(entries)
        .toUtf8();
}

QList<ControlLogRow> remarksRows(const QByteArray &notice)
{
    // Reads with code 3 and takes the remarks log's rows. Every notice passed here must yield a
    // remarks log, since both pointers are followed directly.
    return NoticeReader::read(3, notice)->remarksLog->rows;
}

QStringList repeated(const QString &type, int n) { return QStringList(n, type); }

TEST(ControlLog, TypeZeroFirstThenTheOthersUpToRowOneHundred)
{
    struct Case {
        const char *name;
        QStringList types;
        // Expected rows: the entry (1-based position in the log) shown in each row.
        QList<int> entries;
    };
    // mixed is 1 to 100 because the 90 type-0 entries keep their positions, and the first 10
    // type-2 entries (91 to 100) fill the rest.
    QList<int> first100, zeros120, mixed;
    for (int i = 1; i <= 100; ++i)
        first100 << i;
    for (int i = 1; i <= 120; ++i)
        zeros120 << i;
    for (int i = 1; i <= 100; ++i)
        mixed << i;
    // Rows list every type-0 entry first, then the rest, each group in log order, and stop at 100
    // unless type-0 entries alone pass it. So 1,0,2,0 gives entries 2,4,1,3, and 150 of type 1
    // give the first 100. 120 of type 0 all stay and push out the type-1 ones. Only the exact text
    // 0 counts as type 0, so 00, ' 0' and a missing type sort after.
    const Case cases[] = {
        {"1,0,2,0", {"1", "0", "2", "0"}, {2, 4, 1, 3}},
        {"150 of 1", repeated("1", 150), first100},
        {"120 of 0, 10 of 1", repeated("0", 120) + repeated("1", 10), zeros120},
        {"90 of 0, 30 of 2", repeated("0", 90) + repeated("2", 30), mixed},
        {"no type", {"-", "0"}, {2, 1}},
        {"other type texts", {"00", " 0", "0"}, {3, 1, 2}},
        {"empty", {}, {}},
    };
    for (const Case &c : cases) {
        const QList<ControlLogRow> rows = remarksRows(acceptanceWithLog(c.types));
        ASSERT_EQ(rows.size(), c.entries.size()) << c.name;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // errNo numbers rows from 1 in their shown order, not in log order.
            EXPECT_EQ(rows[i].errNo, i + 1) << c.name;
            EXPECT_EQ(rows[i].errCode, QStringLiteral("C%1").arg(c.entries[i])) << c.name << " row " << i + 1;
        }
    }
}

TEST(ControlLog, EntryWithoutTypeShowsAnEmptyTypeCell)
{
    const QList<ControlLogRow> rows = remarksRows(acceptanceWithLog({"-"}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].errType.isEmpty());
    EXPECT_EQ(rows[0].errDescription, QStringLiteral("entry 1"));
    EXPECT_TRUE(rows[0].errSection.isEmpty());
}

TEST(ControlLog, ValuesAreCutToTheirWidths)
{
    // Every field gets 1200 characters. The expected sizes are the widths: section 100, field 255,
    // code 15, subcode 5 and text 1000, while the type 10 is cut to one character.
    const QString longText(1200, u'я');
    const QByteArray notice = QStringLiteral(
                                  "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><DocumentAcceptanceNotice xmlns=\"%1\">"
                                  "<NoticeInfo><ControlLog><Entries><Entry><Type>10</Type><Section>%2</Section><Field>%2</Field><Code>%2</Code>"
                                  "<SubCode>%2</SubCode><Text>%2</Text></Entry></Entries></ControlLog></NoticeInfo></DocumentAcceptanceNotice>"
                                  "</s:Body></s:Envelope>")
                                  .arg(serviceNamespace, longText)
                                  .toUtf8();
    const QList<ControlLogRow> rows = remarksRows(notice);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].errType, QStringLiteral("1"));
    EXPECT_EQ(rows[0].errSection.size(), 100);
    EXPECT_EQ(rows[0].errField.size(), 255);
    EXPECT_EQ(rows[0].errCode.size(), 15);
    EXPECT_EQ(rows[0].errSubCode.size(), 5);
    EXPECT_EQ(rows[0].errDescription.size(), 1000);
}

TEST(ControlLog, MissingLogOrEntriesOrAnotherNamespaceGivesAnEmptyList)
{
    const QString head = QStringLiteral("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
                                        "<DocumentAcceptanceNotice xmlns=\"%1\"><NoticeInfo>")
                             .arg(serviceNamespace);
    const QString tail = QStringLiteral("</NoticeInfo></DocumentAcceptanceNotice></s:Body></s:Envelope>");
    const QString entry = QStringLiteral("<Entry><Type>0</Type></Entry>");
    // In order: no log, a log without Entries, Entries outside ControlLog, and Entries in another
    // namespace. None of them yields a row.
    const QString logs[] = {
        QString(),
        QStringLiteral("<ControlLog><EntryCount>1</EntryCount></ControlLog>"),
        QStringLiteral("<Entries>%1</Entries>").arg(entry),
        QStringLiteral("<ControlLog><Entries xmlns=\"urn:other\">%1</Entries></ControlLog>").arg(entry),
    };
    for (const QString &log : logs)
        EXPECT_TRUE(remarksRows((head + log + tail).toUtf8()).isEmpty()) << log.toStdString();
    // The notice in another namespace: its log is not read.
    EXPECT_TRUE(remarksRows(acceptanceWithLog({"0"}, QStringLiteral("urn:other"))).isEmpty());
    // Any namespace ending in /CustomsService is the service's.
    EXPECT_EQ(remarksRows(acceptanceWithLog({"0"}, QStringLiteral("urn:elsewhere/CustomsService"))).size(), 1);
}

TEST(ControlLog, RejectionNotice)
{
    struct Case {
        const char *fixture;
        const char *header;
        int rows;
    };
    // The rejection header joins code and text with ' • '. Without a code it starts with the
    // separator, and no row is made.
    const Case cases[] = {
        {"rejection.xml", "0103 • Документ не подписан", 1},
        {"rejection-no-code.xml", " • Документ не подписан", 0},
    };
    for (const Case &c : cases) {
        QFile f(QStringLiteral(VORLENT_FIXTURES "/notices/") + QString::fromLatin1(c.fixture));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const NoticeView v = *NoticeReader::read(2, f.readAll());
        EXPECT_EQ(v.layout, NoticeLayout::ControlLog);
        EXPECT_EQ(v.header.toStdString(), c.header);
        EXPECT_EQ(v.rows.size(), c.rows);
        EXPECT_FALSE(v.remarks);
    }
}

TEST(ControlLog, EpiErrorListTakesOnlyUnprefixedPrttklEr)
{
    QFile f(QStringLiteral(VORLENT_FIXTURES "/notices/epi-errors.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Code 74 reads Prttkl_er records into rows under a control-date header. Only code, type and
    // text are filled, and rows are numbered from 1.
    const NoticeView v = *NoticeReader::read(74, f.readAll());
    EXPECT_EQ(v.caption, QStringLiteral("Протокол ошибок ФЛК"));
    EXPECT_EQ(v.header, QStringLiteral("Дата контроля : 05.03.2026 10:11:12"));
    ASSERT_EQ(v.rows.size(), 2);
    EXPECT_EQ(v.rows[0].errCode, QStringLiteral("PI-012"));
    EXPECT_EQ(v.rows[0].errType, QStringLiteral("0"));
    EXPECT_EQ(v.rows[0].errDescription, QStringLiteral("Не заполнены сведения о транспортном средстве"));
    EXPECT_TRUE(v.rows[0].errSection.isEmpty() && v.rows[0].errField.isEmpty() && v.rows[0].errSubCode.isEmpty());
    EXPECT_EQ(v.rows[1].errCode, QStringLiteral("PI-031"));
    EXPECT_EQ(v.rows[1].errNo, 2);

    // Without a limit; another record gives an empty list under "Дата контроля :  ".
    QString many = QStringLiteral("<PI_FLK>");
    // All 130 records come through, so this layout has no 100-row cap. A document without such
    // records gives no rows and a header with nothing after the label.
    for (int i = 0; i < 130; ++i)
        many += QStringLiteral("<Prttkl_er><Kod_err>E%1</Kod_err></Prttkl_er>").arg(i);
    EXPECT_EQ(NoticeReader::read(74, (many + QStringLiteral("</PI_FLK>")).toUtf8())->rows.size(), 130);
    const NoticeView other = *NoticeReader::read(74, "<Other><Error/></Other>");
    EXPECT_TRUE(other.rows.isEmpty());
    EXPECT_EQ(other.header, QStringLiteral("Дата контроля :  "));
}

} // namespace
