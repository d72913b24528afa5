/*
 * Tests the SelectDocRules functions that the sending dialog relies on: shortening a folder for
 * display, building the document's kind label, picking the default office, deciding whether
 * sending is allowed, and the notice about a guarantee sum. Each test constructs a Document
 * directly and sets only the fields a rule reads, so no file or server is involved.
 */
#include "document/Document.h"
#include "server/SessionRecords.h"
#include "submission/SelectDocRules.h"

#include <gtest/gtest.h>

using namespace SelectDocRules;

namespace {

// A leading slash plus 64 letters gives exactly 65 characters, the longest folder that is expected
// to come back unchanged.
TEST(SelectDocRules, FolderUpTo65CharactersIsShownWhole)
{
    const QString folder = QStringLiteral("/") + QString(64, QLatin1Char('a'));
    ASSERT_EQ(folder.size(), 65);
    EXPECT_EQ(shortenedFolder(folder), folder);
}

// At 66 characters the result is the first 30 and the last 41 characters joined by the 5-character
// " ... ", so 30 + 5 + 41 = 76, which is longer than the input itself.
TEST(SelectDocRules, FolderOf66CharactersKeepsHeadAndTail)
{
    QString folder;
    // Cycling through A to Z makes the head and the tail differ, so a wrong split point shows up
    // in the comparison.
    for (int i = 0; i < 66; ++i)
        folder += QChar(u'A' + i % 26);
    const QString shown = shortenedFolder(folder);
    EXPECT_EQ(shown.size(), 76);
    EXPECT_EQ(shown, folder.left(30) + QStringLiteral(" ... ") + folder.right(41));
}

// Label lines are joined with CRLF, and the first line prints displayType, not docType. The
// declaration shows its goods count from g05 and its outgoing number from remark. The guarantee
// shows summOf instead, and its g05 of 150 must not appear.
TEST(SelectDocRules, KindLabelShowsCountAndNumberOrTheGuaranteeSum)
{
    Document declaration(nullptr, QString());
    declaration.docType = QStringLiteral("ЭГТД");
    declaration.displayType = QStringLiteral("ЭДТ ИМ 40");
    declaration.g05 = 2;
    declaration.remark = QStringLiteral("ИСХ-17");
    EXPECT_EQ(kindLabel(declaration),
              QStringLiteral("Тип документа: ЭДТ ИМ 40\r\nКоличество товаров: 2\r\nИсх. номер: ИСХ-17"));

    Document guarantee(nullptr, QString());
    guarantee.docType = QStringLiteral("ЭГС");
    guarantee.displayType = QStringLiteral("ЭГС");
    guarantee.summOf = 150000;
    guarantee.g05 = 150;
    EXPECT_EQ(kindLabel(guarantee), QStringLiteral("Тип документа: ЭГС\r\nСумма обеспечения: 150000"));
}

// Precedence traced by the rows: the document's own ptoDoc wins (06111). Without it, an "ЭДТ ЭК"
// declaration takes the user's ptoDefEk (07260). If that is empty, or the kind is "ЭДТ ИМ" or "КДТ
// ЭК", the user's ptoDef (06611) is used.
TEST(SelectDocRules, DefaultOfficeFollowsDocumentThenExportDefaultThenUserDefault)
{
    struct Case {
        const char *ptoDoc, *displayType, *ptoDefEk, *expected;
    } cases[] = {
        {"06111", "ЭДТ ЭК 10", "07260", "06111"},
        {"", "ЭДТ ЭК 10", "07260", "07260"},
        {"", "ЭДТ ЭК 10", "", "06611"},
        {"", "ЭДТ ИМ 40", "07260", "06611"},
        {"", "КДТ ЭК 10", "07260", "06611"},
    };
    // One user serves every row: ptoDef stays fixed, while ptoDefEk is overwritten on each pass.
    UserInfo user;
    user.ptoDef = QStringLiteral("06611");
    for (const Case &c : cases) {
        Document doc(nullptr, QString());
        doc.ptoDoc = QString::fromUtf8(c.ptoDoc);
        doc.displayType = QString::fromUtf8(c.displayType);
        user.ptoDefEk = QString::fromUtf8(c.ptoDefEk);
        EXPECT_EQ(defaultOffice(doc, user), QString::fromUtf8(c.expected)) << c.displayType << " " << c.ptoDoc;
    }
}

// Rows: an empty selected office or isStop blocks sending. An ЭДТС with isDTS needs a dtGuid. A
// guarantee under entpId 1 needs addCertInfo, while under entpId 2 it does not.
TEST(SelectDocRules, SendIsEnabledOnlyWithOfficeMainDeclarationAndCarrierDetails)
{
    struct Case {
        const char *docType;
        const char *selectedPTO;
        bool isDTS;
        const char *dtGuid;
        bool isStop;
        int entpId;
        bool hasCertInfo;
        bool expected;
    } cases[] = {
        {"ЭГТД", "06611", false, "", false, 2, false, true},
        {"ЭГТД", "", false, "", false, 2, false, false},
        {"ЭГТД", "06611", false, "", true, 2, false, false},
        {"ЭДТС", "06611", true, "", false, 2, false, false},
        {"ЭДТС", "06611", true, "GUID-1", false, 2, false, true},
        {"ЭГС", "02000", false, "", false, 1, false, false},
        {"ЭГС", "02000", false, "", false, 1, true, true},
        {"ЭГС", "02000", false, "", false, 2, false, true},
    };
    for (const Case &c : cases) {
        Document doc(nullptr, QString());
        doc.docType = QString::fromUtf8(c.docType);
        doc.selectedPTO = QString::fromUtf8(c.selectedPTO);
        doc.isDTS = c.isDTS;
        doc.dtGuid = QString::fromUtf8(c.dtGuid);
        // A default-constructed CarrierDetails is enough, because the row only varies whether
        // addCertInfo is present.
        if (c.hasCertInfo)
            doc.addCertInfo = std::make_unique<CarrierDetails>();
        EXPECT_EQ(canSend(doc, c.isStop, c.entpId), c.expected)
            << c.docType << " pto=" << c.selectedPTO << " dt=" << c.dtGuid << " stop=" << c.isStop
            << " entp=" << c.entpId;
    }
}

// Two thresholds show in the rows. A notice is shown once summOf exceeds 100000 (100000 no, 100001
// yes), and it becomes an error when summOf exceeds maxSumm (500001 over 500000, 90000 over 80000,
// the latter even below the warning limit). A sum equal to maxSumm is not an error.
TEST(SelectDocRules, GuaranteeSumIsCheckedAgainstTheContractAndTheWarningLimit)
{
    struct Case {
        qint32 summOf, maxSumm;
        bool shown, isError;
    } cases[] = {
        {100000, 500000, false, false},
        {100001, 500000, true, false},
        {100001, 100001, true, false},
        {500001, 500000, true, true},
        {90000, 80000, true, true},
        {90000, 90000, false, false},
    };
    for (const Case &c : cases) {
        const SumNotice n = guaranteeSumNotice(c.summOf, c.maxSumm);
        EXPECT_EQ(n.shown, c.shown) << c.summOf << "/" << c.maxSumm;
        EXPECT_EQ(n.isError, c.isError) << c.summOf << "/" << c.maxSumm;
    }
    // The warning quotes the sum itself, while the error text carries no number.
    EXPECT_EQ(guaranteeSumNotice(100001, 200000).text,
              QStringLiteral("Обратите внимание: сумма обеспечения в сертификате составляет 100001"));
    EXPECT_EQ(guaranteeSumNotice(3, 2).text,
              QStringLiteral("Обратите внимание: Сумма обеспечения в сертификате превышает максимально допустимую по договору."));
}

} // namespace
