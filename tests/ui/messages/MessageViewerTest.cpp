/*
 * Checks the two message dialogs. MessageListViewer in mode 0 keeps its close button disabled for
 * eight seconds and shows a bullet countdown, while modes 1 and 3 can be closed at once. The list
 * viewer's text layout is also checked. SimpleMessageViewer is checked for its caption and for
 * being shown modally through showSimpleMessage. ListViewerTest gives the viewer a clock that
 * returns a member time, so after() can step the countdown without waiting.
 */
#include "ChildByName.h"
#include "gui/messages/MessageListViewer.h"
#include "gui/messages/SimpleMessageViewer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Eight U+2022 bullets, the countdown label the moment the window opens.
const QString bullets8 = QString(8, QChar(0x2022));

QPushButton *closeButton(const QObject &window) { return child<QPushButton>(window, "closeButton"); }
QTimer *closeTimer(const QObject &window) { return child<QTimer>(window, "closeTimer"); }

// A message window on a clock the test moves.
struct ListViewerTest : ::testing::Test {
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
    // Mode 0 is the timed mode under test here.
    MessageListViewer viewer {nullptr, 0};

    ListViewerTest()
    {
        viewer.setClock([this] { return now; });
        viewer.show();
    }
    void after(int ms)
    {
        // Moves the clock to ms past opening and calls the tick handler directly instead of
        // waiting for the timer.
        now = viewer.openedAt().addMSecs(ms);
        viewer.onCloseTick();
    }
};

TEST_F(ListViewerTest, CannotBeClosedForEightSeconds)
{
    EXPECT_EQ(closeButton(viewer)->text(), bullets8);
    EXPECT_FALSE(closeButton(viewer)->isEnabled());
    EXPECT_TRUE(closeTimer(viewer)->isActive());
    EXPECT_EQ(closeTimer(viewer)->interval(), 100);
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowCloseButtonHint);

    const struct {
        int ms;
        int bullets;
    } steps[] = {{900, 8}, {1000, 7}, {3500, 5}, {7999, 1}};
    for (const auto &s : steps) {
        after(s.ms);
        EXPECT_EQ(closeButton(viewer)->text(), QString(s.bullets, QChar(0x2022))) << s.ms;
        // While counting, Esc, close() and reject() must all leave the window open.
        QTest::keyClick(&viewer, Qt::Key_Escape);
        EXPECT_TRUE(viewer.isVisible()) << s.ms;
        EXPECT_FALSE(viewer.close()) << s.ms;
        viewer.reject();
        EXPECT_TRUE(viewer.isVisible()) << s.ms;
    }

    // At 8000 ms the count reaches zero, the button is enabled and the timer stops.
    after(8000);
    EXPECT_EQ(closeButton(viewer)->text(), QStringLiteral("Закрыть"));
    EXPECT_TRUE(closeButton(viewer)->isEnabled());
    EXPECT_FALSE(closeTimer(viewer)->isActive());
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ListViewerTest, TheRealTimerDrivesTheCountdown)
{
    after(2100);
    // 2100 ms gives 8 minus 2, which is six bullets; QTRY_COMPARE keeps processing events until
    // the label matches.
    QTRY_COMPARE(closeButton(viewer)->text(), QString(6, QChar(0x2022)));
}

TEST(MessageListViewer, PositiveModeClosesAtOnce)
{
    // Modes 1 and 3 both skip the countdown.
    for (int mode : {1, 3}) {
        MessageListViewer viewer(nullptr, mode);
        viewer.show();
        EXPECT_EQ(closeButton(viewer)->text(), QStringLiteral("Закрыть"));
        EXPECT_TRUE(closeButton(viewer)->isEnabled());
        EXPECT_FALSE(closeTimer(viewer)->isActive());
        QTest::mouseClick(closeButton(viewer), Qt::LeftButton);
        EXPECT_FALSE(viewer.isVisible());
    }
}

TEST(MessageListViewer, MessagesAreListedWithDateRuleAndTwoEmptyLines)
{
    MessageListViewer viewer(nullptr, 1);
    viewer.prepareMessages({{7, QStringLiteral("Первое"), 2, QDateTime(QDate(2026, 1, 5), QTime(8, 0))},
                            {0, QStringLiteral("Второе\nв две строки"), 1, QDateTime(QDate(2026, 2, 6), QTime())}});
    EXPECT_EQ(child<QPlainTextEdit>(viewer, "messagesEdit")->toPlainText(),
              QStringLiteral("05.01.2026\n--------------\nПервое\n\n\n06.02.2026\n--------------\nВторое\nв две строки\n\n"));
    EXPECT_TRUE(child<QPlainTextEdit>(viewer, "messagesEdit")->isReadOnly());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Просмотр сообщений"));
}

TEST(SimpleMessageViewer, HeaderBecomesTheCaption)
{
    SimpleMessageViewer withHeader(nullptr, {21, QStringLiteral("Нет разрешения"), QStringLiteral("Внимание")});
    EXPECT_EQ(withHeader.windowTitle(), QStringLiteral("Внимание"));
    EXPECT_EQ(child<QLabel>(withHeader, "messageLabel")->text(), QStringLiteral("Нет разрешения"));
    EXPECT_TRUE(child<QLabel>(withHeader, "messageLabel")->wordWrap());

    SimpleMessageViewer unknown(nullptr, MessageTemplate());
    // A default template leaves the header empty, so the caption falls back to "Vorlent".
    EXPECT_EQ(unknown.windowTitle(), QStringLiteral("Vorlent"));
    EXPECT_TRUE(child<QLabel>(unknown, "messageLabel")->text().isEmpty());
}

TEST(SimpleMessageViewer, ShownModallyAndClosedByEsc)
{
    MessageTemplates templates;
    templates.items = {{26, QStringLiteral("Нет представителя"), QString()}};
    QString shown;
    // Fires inside the modal loop that showSimpleMessage runs, reads the window, and closes it
    // with Esc.
    QTimer::singleShot(0, [&] {
        auto *viewer = qobject_cast<SimpleMessageViewer *>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        shown = viewer->windowTitle() + "|" + child<QLabel>(*viewer, "messageLabel")->text();
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    // Blocks until the callback above closes the window.
    showSimpleMessage(nullptr, templates, 26);
    EXPECT_EQ(shown, QStringLiteral("Vorlent|Нет представителя"));
}

} // namespace
