/*
 * Checks the two message windows through their widgets. The list viewer opened in mode 0 counts
 * down on its close button in bullets for eight seconds and refuses to close until then; in modes
 * 1 and 3 it is ready at once. The simple viewer takes its caption from the template header. Time
 * comes from a clock the test sets, and after() fires the tick handler by hand, so each countdown
 * step is fixed. Modal cases do their checks from a zero-delay timer that runs inside the dialog's
 * own loop.
 */
#include "messages/TMessageListViewer.h"
#include "messages/TSimpleMessageViewer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Eight U+2022 bullet characters: the close button's text right after opening in mode 0.
const QString bullets8 = QString(8, QChar(0x2022));

// A message window on a clock the test moves.
struct ListViewerTest : ::testing::Test
{
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
    TMessageListViewer viewer{nullptr, 0};

    ListViewerTest()
    {
        // Every time the viewer reads comes from this lambda, so tests move time by assigning now.
        viewer.setClock([this] { return now; });
        viewer.show();
    }
    void after(int ms)
    {
        // Sets the total elapsed time from timeOpen rather than adding to the last step. Calling
        // Timer1Timer directly applies it without waiting for the real 100 ms timer.
        now = viewer.timeOpen.addMSecs(ms);
        viewer.Timer1Timer();
    }
};

TEST_F(ListViewerTest, CannotBeClosedForEightSeconds)
{
    EXPECT_EQ(viewer.cxCloseBtn->text(), bullets8);
    EXPECT_FALSE(viewer.cxCloseBtn->isEnabled());
    EXPECT_TRUE(viewer.Timer1->isActive());
    EXPECT_EQ(viewer.Timer1->interval(), 100);
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowCloseButtonHint);

    const struct {
        int ms;
        int bullets;
    } steps[] = {{900, 8}, {1000, 7}, {3500, 5}, {7999, 1}};
    for (const auto &s : steps) {
        after(s.ms);
        EXPECT_EQ(viewer.cxCloseBtn->text(), QString(s.bullets, QChar(0x2022))) << s.ms;
        // Escape, close() and reject() are each tried during the countdown, and the window must
        // stay open after all three.
        QTest::keyClick(&viewer, Qt::Key_Escape);
        EXPECT_TRUE(viewer.isVisible()) << s.ms;
        EXPECT_FALSE(viewer.close()) << s.ms;
        viewer.reject();
        EXPECT_TRUE(viewer.isVisible()) << s.ms;
    }

    // At exactly 8000 ms the countdown ends: the button gets its caption, the timer stops, and
    // Escape now closes the window.
    after(8000);
    EXPECT_EQ(viewer.cxCloseBtn->text(), QStringLiteral("Закрыть"));
    EXPECT_TRUE(viewer.cxCloseBtn->isEnabled());
    EXPECT_FALSE(viewer.Timer1->isActive());
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ListViewerTest, TheRealTimerDrivesTheCountdown)
{
    // 2100 ms gives 8 − 2 = 6 bullets. QTRY_COMPARE processes events while it retries, so the
    // running Timer1 also ticks against the moved clock.
    after(2100);
    QTRY_COMPARE(viewer.cxCloseBtn->text(), QString(6, QChar(0x2022)));
}

TEST(MessageListViewer, PositiveModeClosesAtOnce)
{
    for (int mode : {1, 3}) {
        TMessageListViewer viewer(nullptr, mode);
        viewer.show();
        EXPECT_EQ(viewer.cxCloseBtn->text(), QStringLiteral("Закрыть"));
        EXPECT_TRUE(viewer.cxCloseBtn->isEnabled());
        EXPECT_FALSE(viewer.Timer1->isActive());
        QTest::mouseClick(viewer.cxCloseBtn, Qt::LeftButton);
        EXPECT_FALSE(viewer.isVisible());
    }
}

TEST(MessageListViewer, MessagesAreListedWithDateRuleAndTwoEmptyLines)
{
    TMessageListViewer viewer(nullptr, 1);
    viewer.prepareMessages({{7, QStringLiteral("Первое"), 2, QDateTime(QDate(2026, 1, 5), QTime(8, 0))},
                            {0, QStringLiteral("Второе\nв две строки"), 1, QDateTime(QDate(2026, 2, 6), QTime())}});
    // Each message gives its date, a rule of fourteen dashes, its text and two empty lines.
    // Paragraphs are joined by newlines, so three newlines separate the messages and the text ends
    // with two. The first and third fields of each entry never appear.
    EXPECT_EQ(viewer.Memo->toPlainText(),
              QStringLiteral("05.01.2026\n--------------\nПервое\n\n\n06.02.2026\n--------------\nВторое\nв две строки\n\n"));
    EXPECT_TRUE(viewer.Memo->isReadOnly());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Просмотр сообщений"));
}

TEST(SimpleMessageViewer, HeaderBecomesTheCaption)
{
    TSimpleMessageViewer withHeader(nullptr, {21, QStringLiteral("Нет разрешения"), QStringLiteral("Внимание")});
    EXPECT_EQ(withHeader.windowTitle(), QStringLiteral("Внимание"));
    EXPECT_EQ(withHeader.msgText->text(), QStringLiteral("Нет разрешения"));
    EXPECT_TRUE(withHeader.msgText->wordWrap());

    // A default template has no header, so the caption falls back to the program name and the text
    // stays empty.
    TSimpleMessageViewer unknown(nullptr, TMessageTemplate());
    EXPECT_EQ(unknown.windowTitle(), QStringLiteral("Vorlent"));
    EXPECT_TRUE(unknown.msgText->text().isEmpty());
}

TEST(SimpleMessageViewer, ShownModallyAndClosedByEsc)
{
    TMessageTemplates templates;
    templates.msg = {{26, QStringLiteral("Нет представителя"), QString()}};
    QString shown;
    // ShowSimpleMessage blocks in its modal loop, so this zero-delay timer runs inside it. It
    // records the caption and text, then presses Escape so the call can return.
    QTimer::singleShot(0, [&] {
        auto *viewer = qobject_cast<TSimpleMessageViewer *>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        shown = viewer->windowTitle() + "|" + viewer->msgText->text();
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    ShowSimpleMessage(nullptr, templates, 26);
    EXPECT_EQ(shown, QStringLiteral("Vorlent|Нет представителя"));
}

} // namespace
