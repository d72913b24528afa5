#include "gui/messages/MessageListViewer.h"
#include "gui/messages/SimpleMessageViewer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString bullets8 = QString(8, QChar(0x2022));

// A message window on a clock the test moves.
struct ListViewerTest : ::testing::Test
{
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
    MessageListViewer viewer{nullptr, 0};

    ListViewerTest()
    {
        viewer.setClock([this] { return now; });
        viewer.show();
    }
    void after(int ms)
    {
        now = viewer.timeOpen.addMSecs(ms);
        viewer.onCloseTick();
    }
};

TEST_F(ListViewerTest, CannotBeClosedForEightSeconds)
{
    EXPECT_EQ(viewer.closeButton->text(), bullets8);
    EXPECT_FALSE(viewer.closeButton->isEnabled());
    EXPECT_TRUE(viewer.closeTimer->isActive());
    EXPECT_EQ(viewer.closeTimer->interval(), 100);
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowCloseButtonHint);

    const struct {
        int ms;
        int bullets;
    } steps[] = {{900, 8}, {1000, 7}, {3500, 5}, {7999, 1}};
    for (const auto &s : steps) {
        after(s.ms);
        EXPECT_EQ(viewer.closeButton->text(), QString(s.bullets, QChar(0x2022))) << s.ms;
        QTest::keyClick(&viewer, Qt::Key_Escape);
        EXPECT_TRUE(viewer.isVisible()) << s.ms;
        EXPECT_FALSE(viewer.close()) << s.ms;
        viewer.reject();
        EXPECT_TRUE(viewer.isVisible()) << s.ms;
    }

    after(8000);
    EXPECT_EQ(viewer.closeButton->text(), QStringLiteral("Закрыть"));
    EXPECT_TRUE(viewer.closeButton->isEnabled());
    EXPECT_FALSE(viewer.closeTimer->isActive());
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ListViewerTest, TheRealTimerDrivesTheCountdown)
{
    after(2100);
    QTRY_COMPARE(viewer.closeButton->text(), QString(6, QChar(0x2022)));
}

TEST(MessageListViewer, PositiveModeClosesAtOnce)
{
    for (int mode : {1, 3}) {
        MessageListViewer viewer(nullptr, mode);
        viewer.show();
        EXPECT_EQ(viewer.closeButton->text(), QStringLiteral("Закрыть"));
        EXPECT_TRUE(viewer.closeButton->isEnabled());
        EXPECT_FALSE(viewer.closeTimer->isActive());
        QTest::mouseClick(viewer.closeButton, Qt::LeftButton);
        EXPECT_FALSE(viewer.isVisible());
    }
}

TEST(MessageListViewer, MessagesAreListedWithDateRuleAndTwoEmptyLines)
{
    MessageListViewer viewer(nullptr, 1);
    viewer.prepareMessages({{7, QStringLiteral("Первое"), 2, QDateTime(QDate(2026, 1, 5), QTime(8, 0))},
                            {0, QStringLiteral("Второе\nв две строки"), 1, QDateTime(QDate(2026, 2, 6), QTime())}});
    EXPECT_EQ(viewer.messagesEdit->toPlainText(),
              QStringLiteral("05.01.2026\n--------------\nПервое\n\n\n06.02.2026\n--------------\nВторое\nв две строки\n\n"));
    EXPECT_TRUE(viewer.messagesEdit->isReadOnly());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Просмотр сообщений"));
}

TEST(SimpleMessageViewer, HeaderBecomesTheCaption)
{
    SimpleMessageViewer withHeader(nullptr, {21, QStringLiteral("Нет разрешения"), QStringLiteral("Внимание")});
    EXPECT_EQ(withHeader.windowTitle(), QStringLiteral("Внимание"));
    EXPECT_EQ(withHeader.msgText->text(), QStringLiteral("Нет разрешения"));
    EXPECT_TRUE(withHeader.msgText->wordWrap());

    SimpleMessageViewer unknown(nullptr, MessageTemplate());
    EXPECT_EQ(unknown.windowTitle(), QStringLiteral("Vorlent"));
    EXPECT_TRUE(unknown.msgText->text().isEmpty());
}

TEST(SimpleMessageViewer, ShownModallyAndClosedByEsc)
{
    MessageTemplates templates;
    templates.items = {{26, QStringLiteral("Нет представителя"), QString()}};
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *viewer = qobject_cast<SimpleMessageViewer *>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        shown = viewer->windowTitle() + "|" + viewer->msgText->text();
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    showSimpleMessage(nullptr, templates, 26);
    EXPECT_EQ(shown, QStringLiteral("Vorlent|Нет представителя"));
}

} // namespace
