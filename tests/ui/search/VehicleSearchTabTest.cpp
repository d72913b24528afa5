/*
 * Tests the vehicle-search tab against the test server's released vehicles through the widgets a
 * user touches. search() types the text and clicks the find button. Afterwards the grid model, the
 * signal sent on double click, the print preview and the recorded message boxes are checked. A
 * server failure is forced by pointing the session at a database that does not exist.
 */
#include "ChildByName.h"
#include "RecordingPrompts.h"
#include "ZotraTestServer.h"

#include "gui/search/VehicleSearchTab.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The tab over the private server's released vehicles.
class VehicleSearchTabTest : public ZotraSessionTest
{
protected:
    // Clears first so each search replaces the earlier text; keyClicks types it as a user would,
    // so the button's enabling follows the text.
    void search(const QString &text)
    {
        auto *edit = child<QLineEdit>(tab, "searchTextCar");
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(child<QPushButton>(tab, "findCarButton"), Qt::LeftButton);
    }
    QTableView *grid() { return child<QTableView>(tab, "vehicleGrid"); }

    RecordingPrompts prompts;
    // Declared after prompts and built with session from the base fixture, since members are
    // constructed in declaration order.
    VehicleSearchTab tab {session, prompts};
};

TEST_F(VehicleSearchTabTest, SearchButtonNeedsThreeCharactersBesidesBlanks)
{
    auto *edit = child<QLineEdit>(tab, "searchTextCar");
    auto *find = child<QPushButton>(tab, "findCarButton");
    EXPECT_FALSE(find->isEnabled());
    // Two letters padded with blanks fall short of three non-blank characters, so the button stays
    // off.
    QTest::keyClicks(edit, "  AB  ");
    EXPECT_FALSE(find->isEnabled());
    edit->setText(QStringLiteral("ABC"));
    EXPECT_TRUE(find->isEnabled());
}

TEST_F(VehicleSearchTabTest, GridShowsTheReleasesAndDoubleClickAsksForTheNotice)
{
    search(QStringLiteral("1234"));
    QAbstractItemModel *model = grid()->model();
    ASSERT_GT(model->rowCount(), 0);
    const QStringList captions = {"Дата регистрации", "Регистрационный номер", "Дата выпуска", "CMR",
                                  "Номер транспортного средства"};
    ASSERT_EQ(model->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
    EXPECT_EQ(grid()->columnWidth(0), 214);
    EXPECT_TRUE(model->data(model->index(0, 4)).toString().contains(QStringLiteral("1234")));
    EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // Created before the double click so the one emission is caught; its first argument, read as a
    // number, must be positive.
    QSignalSpy requested(&tab, &VehicleSearchTab::permissionNoticeRequested);
    tab.resize(1000, 500);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    const QRect cell = grid()->visualRect(model->index(0, 1));
    // A double click on a view follows a press on the same cell.
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(requested.size(), 1);
    EXPECT_GT(requested[0][0].toLongLong(), 0);

    // A text that matches nothing empties the same model object.
    search(QStringLiteral("NO-SUCH-PLATE"));
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(VehicleSearchTabTest, ServerErrorShowsItsBoxAndLeavesTheGridEmpty)
{
    search(QStringLiteral("1234"));
    ASSERT_GT(grid()->model()->rowCount(), 0);
    // The unknown database makes the reconnect fail, so the next search takes its error path.
    session.connection.settings.database = QStringLiteral("no_such_database");
    session.disconnect();
    search(QStringLiteral("1234"));
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Во время поиска возникла ошибка: ")));
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::None);
}

TEST_F(VehicleSearchTabTest, PrintNeedsOneRowAndShowsThePreview)
{
    // Nothing has been searched yet, so no row is chosen and printing only shows the message.
    QTest::mouseClick(child<QPushButton>(tab, "printButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.texts(), QStringList {"Для печати необходимо выбрать одну запись!"});

    prompts.boxes.clear();
    search(QStringLiteral("1234"));
    ASSERT_GT(grid()->model()->rowCount(), 0);
    QString shown;
    // Zero-delay single shot: it fires inside the preview's modal loop, records its object name
    // and rejects it, so the print click can return.
    QTimer::singleShot(0, [&shown] {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            shown = preview->objectName();
            preview->reject();
        }
    });
    QTest::mouseClick(child<QPushButton>(tab, "printButton"), Qt::LeftButton);
    // The server's notice is XML: the sheet goes to the preview without a message.
    EXPECT_EQ(shown, QStringLiteral("permissionSheetPreview"));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join(u'|').toStdString();
}

} // namespace
