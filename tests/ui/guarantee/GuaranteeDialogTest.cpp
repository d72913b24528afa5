/*
 * Drives the guarantee's carrier and vehicle dialog through its buttons, its labels and the
 * pick-lists it opens, over the demo local database of GuaranteeUiTest. Each pick-list and the
 * dialog itself run modally, so the step for the next dialog of a type is registered with
 * whenModal before the click that opens it. pickNext registers a step that types a search if one
 * is given, makes current the row whose first cell matches, and presses OK. server() gives the
 * dialog a waiver check that records every number it is asked about in asked and answers with
 * waives.
 */
#include "GuaranteeUiFixture.h"
#include "WhenModal.h"

#include "gui/guarantee/GuaranteeDialog.h"
#include "gui/guarantee/GuaranteeErrorListDialog.h"
#include "gui/guarantee/SelectContractDialog.h"
#include "gui/guarantee/SelectVehicleDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace {

namespace keys = GuaranteeDemoKeys;

// Colours the labels are expected to take. Red marks a required choice still missing (carrier,
// tractor); darkYellow marks the trailer, which is shown as not chosen without being required.
const QColor red(255, 0, 0);
const QColor darkYellow(217, 184, 0);

class GuaranteeDialogTest : public GuaranteeUiTest
{
protected:
    GuaranteeDialog::TransportWaiver server()
    {
        // The lambda captures the fixture, which outlives every dialog built inside a test.
        return [this](const QString &number) {
            asked << number;
            return waives;
        };
    }
    // A label's colour is read from the WindowText role of its palette.
    static QColor colour(QLabel *label) { return label->palette().color(QPalette::WindowText); }

    // The pick-list that opens next takes the row whose first cell is firstCell.
    template <class Dialog>
    static void pickNext(const QString &firstCell, const QString &typed = QString())
    {
        // The step is registered before the click that opens the dialog, so it runs on the dialog
        // once it is shown.
        whenModal<Dialog>([firstCell, typed](Dialog *d) {
            // With a search text, search() is called at once instead of waiting for the search
            // timer's pause.
            if (!typed.isEmpty()) {
                type(child<QLineEdit>(*d, "searchEdit"), typed);
                d->search();
            }
            auto *grid = child<QTableView>(*d, "grid");
            // If no row matches, the current row is left as it was and OK still takes it.
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (grid->model()->index(r, 0).data().toString() == firstCell)
                    grid->setCurrentIndex(grid->model()->index(r, 0));
            QTest::mouseClick(child<QPushButton>(*d, "okButton"), Qt::LeftButton);
        });
    }

    QStringList asked;
    bool waives = false;
};

TEST_F(GuaranteeDialogTest, OpensWithNothingChosen)
{
    // The waiver check is not called when the dialog opens; asked stays empty until saving.
    GuaranteeDialog dialog(nullptr, prompts, setup, nullptr, QStringLiteral("06650/161226/0000001"), server());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ввод сведений о перевозчике"));
    auto *carrier = child<QLabel>(dialog, "infCarrier");
    EXPECT_EQ(carrier->text(), QStringLiteral("не выбран"));
    EXPECT_EQ(colour(carrier), red);
    EXPECT_TRUE(child<QLabel>(dialog, "infContract")->text().isEmpty());
    // With nothing chosen, the tractor label is red and the trailer label is dark yellow.
    EXPECT_EQ(colour(child<QLabel>(dialog, "infTransport1")), red);
    EXPECT_EQ(child<QLabel>(dialog, "infTransport2")->text(), QStringLiteral("не выбран"));
    EXPECT_EQ(colour(child<QLabel>(dialog, "infTransport2")), darkYellow);
    EXPECT_TRUE(child<QPushButton>(dialog, "chooseCarrierButton")->isEnabled());
    // The vehicle buttons stay disabled until a contract is chosen. The trailer's clear button is
    // hidden until a trailer is chosen.
    EXPECT_FALSE(child<QPushButton>(dialog, "chooseTractorButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "chooseTrailerButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "clearTrailerButton")->isVisibleTo(&dialog));
}

TEST_F(GuaranteeDialogTest, ChoosingContractTractorAndTrailerThenAnotherContractResetsTheVehicles)
{
    GuaranteeDialog dialog(nullptr, prompts, setup, nullptr, QString(), server());
    dialog.show();
    // The typed text narrows the contract list before the row is picked.
    pickNext<SelectContractDialog>(QStringLiteral("ДГ-101/2026"), QStringLiteral("вестра"));
    QTest::mouseClick(child<QPushButton>(dialog, "chooseCarrierButton"), Qt::LeftButton);
    auto *carrier = child<QLabel>(dialog, "infCarrier");
    // The carrier label shows the contract number on its first line and the carrier with its
    // country on the second.
    EXPECT_EQ(carrier->text(), QStringLiteral("Договор №ДГ-101/2026\nООО «Вестра Логистик» (BY)"));
    EXPECT_NE(colour(carrier), red);
    EXPECT_EQ(child<QLabel>(dialog, "infContract")->text(),
              QStringLiteral("Макс. сумма обеспечения: 150000 EUR • Территория: Велигорск — Дорвань — Нарвель"));
    EXPECT_TRUE(child<QPushButton>(dialog, "chooseTractorButton")->isEnabled());

    // A double click on a label acts like its button.
    auto *tractor = child<QLabel>(dialog, "infTransport1");
    pickNext<SelectVehicleDialog>(QStringLiteral("AB 1234-7"));
    // The double click replaces the tractor button's click here.
    QTest::mouseDClick(tractor, Qt::LeftButton);
    EXPECT_EQ(tractor->text(), QStringLiteral("AB 1234-7 • ВЕЛТРАК 480"));
    EXPECT_TRUE(child<QPushButton>(dialog, "chooseTrailerButton")->isEnabled());

    pickNext<SelectVehicleDialog>(QStringLiteral("A 5678 A-7"));
    QTest::mouseClick(child<QPushButton>(dialog, "chooseTrailerButton"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(dialog, "infTransport2")->text(), QStringLiteral("A 5678 A-7 • ДОРМАШ ПП-12"));
    EXPECT_TRUE(child<QPushButton>(dialog, "clearTrailerButton")->isVisibleTo(&dialog));

    // Clearing the trailer leaves the tractor as it was.
    QTest::mouseClick(child<QPushButton>(dialog, "clearTrailerButton"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(dialog, "infTransport2")->text(), QStringLiteral("не выбран"));
    EXPECT_EQ(tractor->text(), QStringLiteral("AB 1234-7 • ВЕЛТРАК 480"));

    pickNext<SelectContractDialog>(QStringLiteral("ТР-7/2026"));
    // Choosing another contract clears the tractor, turns its label red again and disables the
    // trailer button, since the trailer depends on the tractor.
    QTest::mouseDClick(carrier, Qt::LeftButton);
    EXPECT_EQ(carrier->text(), QStringLiteral("Договор №ТР-7/2026\nОДО «Нарвель-Авто» (BY)"));
    EXPECT_EQ(tractor->text(), QStringLiteral("не выбран"));
    EXPECT_EQ(colour(tractor), red);
    EXPECT_FALSE(child<QPushButton>(dialog, "chooseTrailerButton")->isEnabled());
}

TEST_F(GuaranteeDialogTest, DoubleClickOnAClosedChoiceOpensNothing)
{
    // The stored details hold a contract and a carrier but no vehicle GUIDs.
    const CarrierDetails stored {keys::contract, keys::carrierA, QString(), QString(), QStringLiteral("ДГ-101/2026"), 150000};
    GuaranteeDialog dialog(nullptr, prompts, setup, &stored, QString(), server());
    dialog.show();
    // With no tractor the trailer choice is closed. No modal pick-list opening confirms that the
    // double click was ignored.
    QTest::mouseDClick(child<QLabel>(dialog, "infTransport2"), Qt::LeftButton); // no tractor yet
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(child<QLabel>(dialog, "infTransport2")->text(), QStringLiteral("не выбран"));
}

TEST_F(GuaranteeDialogTest, SavingWithNothingChosenListsCarrierThenTractor)
{
    GuaranteeDialog dialog(nullptr, prompts, setup, nullptr, QStringLiteral("06650/161226/0000001"), server());
    dialog.show();
    QStringList rows;
    QString header, title;
    // The step copies the error list's title, its header and each row's second and third cells,
    // then closes the list.
    whenModal<GuaranteeErrorListDialog>([&](GuaranteeErrorListDialog *list) {
        title = list->windowTitle();
        header = child<QLabel>(*list, "headerLabel")->text();
        auto *grid = child<QTableWidget>(*list, "errorGrid");
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->item(r, 1)->text() + QLatin1Char(':') + grid->item(r, 2)->text();
        QTest::mouseClick(child<QPushButton>(*list, "closeButton"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Протокол ошибок ФЛК"));
    EXPECT_EQ(header, QStringLiteral("Не пройден форматно-логический контроль"));
    // Only the carrier and the tractor are listed, in that order. The trailer is not required, so
    // it has no row.
    EXPECT_EQ(rows, (QStringList {"Перевозчик:Не выбран перевозчик", "Транспорт:Не выбран тягач"}));
    // The waiver check is called once with the dialog's number, even though the save fails.
    EXPECT_EQ(asked, QStringList {"06650/161226/0000001"});
    EXPECT_TRUE(dialog.isVisible()); // the user is back in the dialog
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(GuaranteeDialogTest, SavingWithAWaivedTractorReturnsNoVehicles)
{
    // With the tractor waived, a contract and carrier are enough to save.
    waives = true;
    const CarrierDetails stored {keys::contract, keys::carrierB, QString(), QString(), QStringLiteral("ДГ-101/2026"), 150000};
    GuaranteeDialog dialog(nullptr, prompts, setup, &stored, QStringLiteral("06611/010126/0000001"), server());
    dialog.show();
    QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CarrierDetails d = dialog.details();
    EXPECT_EQ(d.ctGuid, keys::contract);
    EXPECT_EQ(d.csGuid, keys::carrierB);
    // With the waiver, both vehicle GUIDs come back empty.
    EXPECT_TRUE(d.ts1Guid.isEmpty());
    EXPECT_TRUE(d.ts2Guid.isEmpty());
}

TEST_F(GuaranteeDialogTest, EditReturnsTheSavedDetailsAndReopensThem)
{
    std::optional<CarrierDetails> saved;
    // edit runs the dialog modally, so the whole session is registered in advance. The pick-lists
    // inside it are registered from within this step, each just before its own click.
    whenModal<GuaranteeDialog>([](GuaranteeDialog *d) {
        // A different search text reaches the same contract, with the second carrier and its
        // tractor.
        pickNext<SelectContractDialog>(QStringLiteral("ДГ-101/2026"), QStringLiteral("1922"));
        QTest::mouseClick(child<QPushButton>(*d, "chooseCarrierButton"), Qt::LeftButton);
        pickNext<SelectVehicleDialog>(QStringLiteral("AE 7777-7"));
        QTest::mouseClick(child<QPushButton>(*d, "chooseTractorButton"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*d, "saveButton"), Qt::LeftButton);
    });
    // On save, edit returns the chosen details.
    saved = GuaranteeDialog::edit(nullptr, prompts, setup, nullptr, QString(), server());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ctGuid, keys::contract);
    EXPECT_EQ(saved->csGuid, keys::carrierB);
    EXPECT_EQ(saved->ts1Guid, keys::tractorB);
    EXPECT_TRUE(saved->ts2Guid.isEmpty());
    EXPECT_EQ(saved->contractNum, QStringLiteral("ДГ-101/2026"));
    EXPECT_EQ(saved->maxSumm, 150000);

    // A dialog built from the saved details shows them without any pick-list being opened.
    GuaranteeDialog again(nullptr, prompts, setup, &*saved, QString(), server());
    EXPECT_EQ(child<QLabel>(again, "infCarrier")->text(), QStringLiteral("Договор №ДГ-101/2026\nЧТУП «Борвиль-Транс» (BY)"));
    EXPECT_EQ(child<QLabel>(again, "infTransport1")->text(), QStringLiteral("AE 7777-7 • НАРВА Т-5"));

    // Cancel after changes returns nothing; the caller's record stays as it was.
    const CarrierDetails before = *saved;
    // The changes are made and then thrown away by the cancel button.
    whenModal<GuaranteeDialog>([](GuaranteeDialog *d) {
        QTest::mouseClick(child<QPushButton>(*d, "clearTrailerButton"), Qt::LeftButton);
        pickNext<SelectContractDialog>(QStringLiteral("ТР-7/2026"));
        QTest::mouseClick(child<QPushButton>(*d, "chooseCarrierButton"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*d, "cancelButton"), Qt::LeftButton);
    });
    // Cancelling makes edit return an empty optional, and saved is not written to.
    EXPECT_FALSE(GuaranteeDialog::edit(nullptr, prompts, setup, &*saved, QString(), server()));
    EXPECT_EQ(saved->ctGuid, before.ctGuid);
    EXPECT_EQ(saved->ts1Guid, before.ts1Guid);
}

TEST_F(GuaranteeDialogTest, ADatabaseThatCannotBeOpenedIsOneMessageAndNoDialog)
{
    // The path points at a database file that does not exist.
    setup.ptoDBPath = file.folder() + QStringLiteral("/missing.fdb");
    EXPECT_FALSE(GuaranteeDialog::edit(nullptr, prompts, setup, nullptr, QString(), server()));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Не удалось открыть локальную базу данных ПТО «") + setup.ptoDBPath
                                         + QStringLiteral("»: файл базы данных не найден."));
    // No dialog opened and the waiver check was never called; the only result is the one error
    // box.
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
