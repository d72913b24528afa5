/*
 * Tests the permission print sheet. PermissionSheet::fromNotice reads nine values from a notice's
 * XML and gives a default text for each one it cannot find. PermissionSheetLayout places the
 * sheet's lines as text boxes measured in millimetres inside a frame. PermissionPrint fetches the
 * notice by id, parses it and hands the sheet to a preview, reporting each failure as one message.
 * PermissionNoticeSample builds the notice, with flags that leave out its transit part,
 * registration date or registration time.
 */
#include "PermissionNoticeSample.h"
#include "RecordingPrompts.h"

#include "document/DocumentError.h"
#include "printing/PermissionSheet.h"

#include <gtest/gtest.h>

namespace {

// Gathers the nine fields in a fixed order so one comparison checks them all.
QStringList values(const PermissionSheet &s)
{
    return {s.regNum, s.dateReg, s.numLnp, s.numRazr, s.dateRazr, s.numRazrReg, s.code, s.numPlomb, s.dostavkaDate};
}

TEST(PermissionSheetTest, EveryVariableIsReadFromTheNotice)
{
    const PermissionSheet s = PermissionSheet::fromNotice(PermissionNoticeSample().xml());
    EXPECT_EQ(values(s), (QStringList {"06611/040326/0000123", "04.03.2026 10:20:30", "0042", "РЗ-0611-000123",
                                       "04.03.2026 11:22:33", "0077", "07260", "BY000123", "09.03.2026"}));
}

TEST(PermissionSheetTest, MissingPartsPrintTheirDefaults)
{
    PermissionNoticeSample noTransit;
    // Without the transit part only its three values fall back to the default; the rest, such as
    // the registration number, are still read.
    noTransit.withTransit = false;
    PermissionSheet s = PermissionSheet::fromNotice(noTransit.xml());
    EXPECT_EQ(s.code, QStringLiteral("не определен"));
    EXPECT_EQ(s.numPlomb, QStringLiteral("не определен"));
    EXPECT_EQ(s.dostavkaDate, QStringLiteral("не определен"));
    EXPECT_EQ(s.regNum, QStringLiteral("06611/040326/0000123"));

    PermissionNoticeSample noDate;
    noDate.withRegistrationDate = false;
    EXPECT_EQ(PermissionSheet::fromNotice(noDate.xml()).dateReg, QStringLiteral("не определена"));

    PermissionNoticeSample noTime;
    noTime.withRegistrationTime = false;
    // Without the time the registration date is kept with its trailing space.
    EXPECT_EQ(PermissionSheet::fromNotice(noTime.xml()).dateReg, QStringLiteral("04.03.2026 "));

    // A well-formed document of another kind gives defaults everywhere; the date fields have their
    // own wording of the default.
    s = PermissionSheet::fromNotice("<?xml version=\"1.0\"?><Other/>");
    EXPECT_EQ(values(s), (QStringList {"не определен", "не определена", "не определен", "не определен", "не определена",
                                       "не определен", "не определен", "не определен", "не определен"}));
}

TEST(PermissionSheetTest, LayoutPutsEachLineAtItsPlace)
{
    const QList<PermissionSheetLayout::Text> texts =
        PermissionSheetLayout::texts(PermissionSheet::fromNotice(PermissionNoticeSample().xml()));
    ASSERT_EQ(texts.size(), 10);
    EXPECT_EQ(texts[0].text, QStringLiteral("Сведения о выдаче разрешения / свидетельства:"));
    EXPECT_TRUE(texts[0].bold);
    EXPECT_EQ(texts[0].box, QRectF(21, 5, 99, 5)); // the band starts 5 mm below the margin
    EXPECT_EQ(texts[1].text, QStringLiteral("Регистрационный номер:  06611/040326/0000123"));
    EXPECT_EQ(texts[1].box, QRectF(4, 13, 126, 5));
    EXPECT_EQ(texts[3].text, QStringLiteral("Номер  ЛНП при регистрации: 0042"));
    for (int i = 2; i < 10; ++i) {
        EXPECT_FALSE(texts[i].bold);
        EXPECT_EQ(texts[i].box, QRectF(4, 5 + 8.0 * i, 126, 6)) << i;
    }
    EXPECT_EQ(texts[9].text, QStringLiteral("Срок доставки: 09.03.2026"));
    // The frame runs from 11 down to 87, around the lines from 13 to the last one's bottom at 77 +
    // 6 = 83.
    EXPECT_EQ(PermissionSheetLayout::frame(), QRectF(2, 11, 136, 76));
}

TEST(PermissionPrintTest, TheThreeMessagesAndThePreview)
{
    RecordingPrompts prompts;
    QList<int> fetched;
    QList<PermissionSheet> previews;
    std::optional<QByteArray> file;
    PermissionPrint print;
    print.fetchNotice = [&](int id) {
        fetched << id;
        return file;
    };
    print.preview = [&](const PermissionSheet &s) { previews << s; };

    // Without a selected id the fetch is never called.
    print.print(std::nullopt, prompts);
    EXPECT_EQ(prompts.texts(), QStringList {"Для печати необходимо выбрать одну запись!"});
    EXPECT_TRUE(fetched.isEmpty());

    prompts.boxes.clear();
    print.print(12, prompts);
    EXPECT_EQ(prompts.texts(), QStringList {"Не удалось найти файл, печать невозможна!!!"});

    prompts.boxes.clear();
    // Content that does not parse gives the error message with a non-empty reason after its
    // prefix, under the application's caption, and no preview.
    file = QByteArray("this is no XML");
    print.print(12, prompts);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Во время печати возникла ошибка: ")));
    EXPECT_GT(prompts.boxes[0].text.size(), QStringLiteral("Во время печати возникла ошибка: ").size());
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Vorlent"));
    EXPECT_TRUE(previews.isEmpty());

    prompts.boxes.clear();
    file = PermissionNoticeSample().xml();
    print.print(12, prompts);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0].numRazr, QStringLiteral("РЗ-0611-000123"));
    // All three calls with an id fetched the notice, the two failing ones included.
    EXPECT_EQ(fetched, (QList<int> {12, 12, 12}));

    // An error while showing the preview is the third message as well.
    print.preview = [](const PermissionSheet &) { throw DocumentError(QStringLiteral("Принтер недоступен")); };
    // The boxes were empty after the success, so the message carrying the DocumentError's text is
    // the only one.
    print.print(12, prompts);
    EXPECT_EQ(prompts.texts(), QStringList {"Во время печати возникла ошибка: Принтер недоступен"});
}

} // namespace
