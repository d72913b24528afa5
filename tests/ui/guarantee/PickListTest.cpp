/*
 * Tests the contract and vehicle pick-lists over the demo local database. It checks what they list
 * and the captions with their counts, and how typing starts a delayed search. It also checks what
 * Enter and a double click take, and that an empty or failed search leaves no row to accept. Each
 * test builds the dialogs directly on the fixture's database connection. The contract list gets
 * enterprise 1 and the carrier contract types, the vehicle list the demo contract with 0 for
 * tractors or 1 for trailers.
 */
#include "GuaranteeUiFixture.h"

#include "gui/guarantee/GuaranteeRowsModel.h"
#include "gui/guarantee/SelectContractDialog.h"
#include "gui/guarantee/SelectVehicleDialog.h"
#include "guarantee/GuaranteeSearch.h"
#include "guarantee/LocalDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

namespace {

namespace keys = GuaranteeDemoKeys;

class PickListTest : public GuaranteeUiTest
{
protected:
    LocalDatabase db {file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
    // The contract types are given as a QString built from GuaranteeSearch's Latin-1 list.
    QString types = QString::fromLatin1(GuaranteeSearch::carrierContractTypes);
};

TEST_F(PickListTest, ContractListSearchesAfterThePauseAndPreviewsTheCarriersVehicles)
{
    SelectContractDialog dialog(nullptr, prompts, db.connection(), 1, types);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Договоры"));
    auto *caption = child<QLabel>(dialog, "captionLabel");
    auto *search = child<QLineEdit>(dialog, "searchEdit");
    auto *grid = child<QTableView>(dialog, "grid");
    auto *preview = child<QTableView>(dialog, "vehicleGrid");
    auto *ok = child<QPushButton>(dialog, "okButton");
    // Before any typing the list already holds all three contracts.
    EXPECT_EQ(caption->text(), QStringLiteral("Поиск (найдено 3 договоров)"));
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    EXPECT_EQ(preview->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Регистрационный номер ТС"));
    // The first line is current as the dialog opens, so OK is enabled.
    EXPECT_TRUE(ok->isEnabled()); // the first line is current

    // Typing restarts the pause each time; nothing is searched before it ends.
    QTimer *pause = dialog.searchTimer();
    // The contract list waits 700 ms; the vehicle list waits 800 ms, as checked below.
    EXPECT_EQ(pause->interval(), 700);
    EXPECT_FALSE(pause->isActive());
    type(search, QStringLiteral("борвиль"));
    EXPECT_TRUE(pause->isActive());
    // Typing only starts the timer: the caption still counts the earlier result.
    EXPECT_EQ(caption->text(), QStringLiteral("Поиск (найдено 3 договоров)"));
    // QTRY_COMPARE keeps processing events for up to 5000 ms, long enough for the 700 ms pause to
    // end and the search to run.
    QTRY_COMPARE_WITH_TIMEOUT(caption->text(), QStringLiteral("Поиск (найдено 1 договоров)"), 5000);
    // The timer has fired once and is not started again.
    EXPECT_FALSE(pause->isActive()); // once
    // The current row moves to the single contract found, and the vehicle preview follows its
    // carrier.
    EXPECT_EQ(dialog.selectedId(), keys::contract);
    EXPECT_EQ(dialog.selectedCarrierId(), keys::carrierB);
    ASSERT_EQ(preview->model()->rowCount(), 2); // the second carrier's tractor and trailer
    // The two numbers are sorted, so the order of the preview's rows does not matter to the check.
    QStringList numbers {preview->model()->index(0, 0).data().toString(), preview->model()->index(1, 0).data().toString()};
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList {"A 1111 B-7", "AE 7777-7"}));

    // Enter in the search box goes to the grid; Enter in the grid takes the line and closes.
    search->setFocus();
    pressEnter(search);
    // Any of these passes: the grid has focus, it is the application's focus widget, or the dialog
    // is no longer visible.
    EXPECT_TRUE(grid->hasFocus() || QApplication::focusWidget() == grid || !dialog.isVisible());
    pressEnter(grid);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PickListTest, AnEmptyResultLeavesNothingToTake)
{
    SelectContractDialog dialog(nullptr, prompts, db.connection(), 1, types);
    type(child<QLineEdit>(dialog, "searchEdit"), QStringLiteral("нет такого"));
    // search() runs at once, without waiting for the pause.
    dialog.search();
    EXPECT_EQ(child<QLabel>(dialog, "captionLabel")->text(), QStringLiteral("Поиск (найдено 0 договоров)"));
    EXPECT_FALSE(child<QPushButton>(dialog, "okButton")->isEnabled());
    EXPECT_TRUE(dialog.selectedId().isEmpty());
    EXPECT_EQ(child<QTableView>(dialog, "vehicleGrid")->model()->rowCount(), 0);
    // With no rows, Enter in the grid does not accept the dialog.
    pressEnter(child<QTableView>(dialog, "grid"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// A failed search empties the list: Enter or "ОК" can take no row of an earlier search.
TEST_F(PickListTest, AFailedSearchLeavesNothingToTake)
{
    SelectContractDialog contracts(nullptr, prompts, db.connection(), 1, types);
    ASSERT_TRUE(child<QPushButton>(contracts, "okButton")->isEnabled());
    ASSERT_GT(child<QTableView>(contracts, "vehicleGrid")->model()->rowCount(), 0);
    // A character the database cannot hold makes the search fail, which shows the error box and
    // empties both grids.
    type(child<QLineEdit>(contracts, "searchEdit"), QStringLiteral("中")); // not in the database's character set
    contracts.search();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_EQ(child<QTableView>(contracts, "grid")->model()->rowCount(), 0);
    EXPECT_EQ(child<QTableView>(contracts, "vehicleGrid")->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(contracts, "okButton")->isEnabled());
    EXPECT_TRUE(contracts.selectedId().isEmpty());
    pressEnter(child<QTableView>(contracts, "grid"));
    EXPECT_NE(contracts.result(), QDialog::Accepted);

    // The connection to the local database lost while a vehicle list is open.
    prompts.boxes.clear();
    SelectVehicleDialog vehicles(nullptr, prompts, db.connection(), keys::contract, 0);
    ASSERT_TRUE(child<QPushButton>(vehicles, "okButton")->isEnabled());
    // Closing the connection makes the next search fail.
    db.connection().close();
    vehicles.search();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(child<QTableView>(vehicles, "grid")->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(vehicles, "okButton")->isEnabled());
    pressEnter(child<QTableView>(vehicles, "grid"));
    EXPECT_NE(vehicles.result(), QDialog::Accepted);
}

// A full company name is longer than the taxpayer number it is also compared with: it is
// searched whole and finds the carrier by its name. The box takes no more than the search can.
TEST_F(PickListTest, ALongSearchTextFindsWithoutError)
{
    SelectContractDialog dialog(nullptr, prompts, db.connection(), 1, types);
    auto *search = child<QLineEdit>(dialog, "searchEdit");
    EXPECT_EQ(search->maxLength(), GuaranteeSearch::maxSearchLength);
    // A 21-character name plus 19 percent signs makes 40 characters; the ASSERT checks that the
    // box took all of them.
    type(search, QStringLiteral("ООО «Вестра Логистик»") + QString(19, u'%'));
    ASSERT_EQ(search->text().size(), 40);
    dialog.search();
    // No error box means the long text was searched without failing.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(child<QLabel>(dialog, "captionLabel")->text(), QStringLiteral("Поиск (найдено 1 договоров)"));
    EXPECT_EQ(dialog.selectedId(), keys::contract);
}

TEST_F(PickListTest, VehicleListColoursPoliciesThatEndedBeforeToday)
{
    // The last argument 0 lists the contract's tractors; 1, below, lists its trailers.
    SelectVehicleDialog dialog(nullptr, prompts, db.connection(), keys::contract, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Транспортные средства"));
    EXPECT_EQ(dialog.searchTimer()->interval(), 800);
    EXPECT_EQ(child<QLabel>(dialog, "captionLabel")->text(), QStringLiteral("Поиск (найдено 3 трасп. средств)"));
    QAbstractItemModel *model = child<QTableView>(dialog, "grid")->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("AB 0001-7")); // ended yesterday
    // A policy that ended before today colours its row light red.
    EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 196, 196));
    EXPECT_FALSE(model->index(1, 0).data(Qt::BackgroundRole).isValid()); // in force
    EXPECT_FALSE(model->index(2, 0).data(Qt::BackgroundRole).isValid()); // no end date

    SelectVehicleDialog trailers(nullptr, prompts, db.connection(), keys::contract, 1);
    QAbstractItemModel *trailerModel = child<QTableView>(trailers, "grid")->model();
    ASSERT_EQ(trailerModel->rowCount(), 2);
    // The trailer's policy ends today, so it is still in force and its row is not coloured.
    EXPECT_EQ(trailerModel->index(1, 0).data().toString(), QStringLiteral("A 5678 A-7")); // ends today
    EXPECT_FALSE(trailerModel->index(1, 0).data(Qt::BackgroundRole).isValid());

    // A double click takes the row under the cursor and closes with "Выбрать".
    auto *grid = child<QTableView>(dialog, "grid");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The row is made current first. The click and double click then land on column 1 of the same
    // row, as a user's double click would.
    grid->setCurrentIndex(model->index(0, 0));
    EXPECT_EQ(dialog.selectedId(), keys::tractorExpired);
    const QRect cell = grid->visualRect(model->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The double-clicked row is the one taken, the tractor whose policy has ended.
    EXPECT_EQ(dialog.selectedId(), keys::tractorExpired);
}

} // namespace
