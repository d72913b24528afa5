/*
 * Tests the document sending dialog and the main-declaration picker as views over SendingChoice,
 * using the SendingTest fixture's scripted server calls and recorded prompts. Each test loads a
 * document fixture and builds the choice with a delete-after-send default. It then reads widgets
 * found by object name, or drives them, and checks both the widgets and the document fields the
 * answers write back. Modal pickers are driven from zero-delay timers that fire inside their own
 * event loop. Office confirmations are counted with officeConfirmations().
 */
#include "ChildByName.h"
#include "SendingFixture.h"

#include "document/Document.h"
#include "gui/submission/SelectDeclarationDialog.h"
#include "gui/submission/SendDocumentDialog.h"
#include "submission/SendingChoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The dialog as a view over the sending choice: it shows the choice and passes the user's
// answers back. The decisions themselves are tested on the choice alone.
using SelectDocFormTest = SendingTest;

TEST_F(SelectDocFormTest, ShowsFileKindAndTheChosenOffice)
{
    // Two offices share the fixture user's default code 06111, so the preselection must choose
    // between them.
    calls.offices = {{QStringLiteral("06111"), QStringLiteral("Дорвань")},
                     {QStringLiteral("06611"), QStringLiteral("Велигорск")},
                     {QStringLiteral("06111"), QStringLiteral("Дорвань-2")}};
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendingChoice choice(*doc, true, calls);
    SendDocumentDialog form(nullptr, choice);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Отправка нового документа"));
    EXPECT_EQ(child<QLabel>(form, "docFileNameLabel")->text(), QStringLiteral("esad-im-default.xml"));
    auto *kind = child<QLabel>(form, "docTypeLabel");
    // Lines are joined with \r\n: the kind, the number of goods, then the outgoing number.
    EXPECT_EQ(kind->text(), QStringLiteral("Тип документа: ЭДТ ИМ 40\r\nКоличество товаров: 2\r\nИсх. номер: ИСХ-17/2021"));
    EXPECT_TRUE(kind->font().bold());
    auto *offices = child<QComboBox>(form, "officeCombo");
    EXPECT_EQ(offices->count(), 3);
    EXPECT_EQ(offices->itemText(1), QStringLiteral("06611 | Велигорск"));
    EXPECT_EQ(offices->currentIndex(), 2); // the last office with the default code
    EXPECT_TRUE(child<QPushButton>(form, "sendButton")->isEnabled());
    // Checked because the choice was built with true as its second argument; the folder test
    // passes false and sees the box unchecked.
    EXPECT_TRUE(child<QCheckBox>(form, "deleteAfterSendCheck")->isChecked());
    // This kind takes no main declaration, so the label, the field and the picker button stay
    // disabled, and the carrier button is hidden.
    EXPECT_FALSE(child<QLabel>(form, "declarationLabel")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(form, "declarationEdit")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(form, "chooseDeclarationButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "carrierDetailsButton")->isVisibleTo(&form));
    // The default office is taken without asking.
    EXPECT_EQ(officeConfirmations(), 0);
}

TEST_F(SelectDocFormTest, LongFolderIsShortened)
{
    const QString deep = QStringLiteral("/very-long-folder-name-for-the-outbox-of-customs-documents");
    ASSERT_TRUE(QDir().mkpath(outbox.path() + deep));
    auto doc = load(QStringLiteral("esad-im-default.xml"), deep.mid(1) + QStringLiteral("/d.xml"));
    SendingChoice choice(*doc, false, calls);
    SendDocumentDialog form(nullptr, choice);
    const QString folder = outbox.path() + deep;
    ASSERT_GT(folder.size(), 65);
    // Paths longer than 65 characters keep their first 30 and last 41 characters around " ... ",
    // so the label is 30 + 5 + 41 = 76 characters.
    EXPECT_EQ(child<QLabel>(form, "docPathLabel")->text(), folder.left(30) + QStringLiteral(" ... ") + folder.right(41));
    EXPECT_FALSE(child<QCheckBox>(form, "deleteAfterSendCheck")->isChecked());
}

TEST_F(SelectDocFormTest, OfficePickedInTheListIsConfirmedAndADeclinedOneIsCleared)
{
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Велигорск")}};
    // Every confirmation is declined until the answer is switched further down.
    prompts.answer = false;
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendingChoice choice(*doc, true, calls);
    SendDocumentDialog form(nullptr, choice);
    auto *offices = child<QComboBox>(form, "officeCombo");
    auto *sendButton = child<QPushButton>(form, "sendButton");
    // The only office differs from the default 06111. It is asked about once while the dialog is
    // built and, once declined, left unselected.
    EXPECT_EQ(officeConfirmations(), 1);
    EXPECT_EQ(offices->currentIndex(), -1);
    EXPECT_FALSE(sendButton->isEnabled());

    // Picking it by hand asks again; a declined pick resets the index to -1 and keeps Send
    // disabled.
    offices->setCurrentIndex(0);
    EXPECT_EQ(officeConfirmations(), 2);
    EXPECT_EQ(offices->currentIndex(), -1);
    EXPECT_FALSE(sendButton->isEnabled());

    // Once the pick is confirmed, the code is written into the document and Send is enabled.
    prompts.answer = true;
    offices->setCurrentIndex(0);
    EXPECT_EQ(officeConfirmations(), 3);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06611"));
    EXPECT_TRUE(sendButton->isEnabled());
}

TEST_F(SelectDocFormTest, OfficeWithoutDefaultRuleIsPickedWithoutConfirmation)
{
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Велигорск")},
                     {QStringLiteral("06612"), QStringLiteral("Велигорск-2")}};
    auto doc = load(QStringLiteral("pi-auto-default.xml"));
    SendingChoice choice(*doc, true, calls);
    SendDocumentDialog form(nullptr, choice);
    auto *offices = child<QComboBox>(form, "officeCombo");
    // For this kind nothing is preselected and no confirmation is asked; the pick goes straight
    // into selectedPTO.
    EXPECT_EQ(offices->currentIndex(), -1);
    EXPECT_FALSE(child<QPushButton>(form, "sendButton")->isEnabled());
    offices->setCurrentIndex(1);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06612"));
    EXPECT_TRUE(child<QPushButton>(form, "sendButton")->isEnabled());
    EXPECT_EQ(officeConfirmations(), 0);
}

TEST_F(SelectDocFormTest, SendPassesTheDeleteChoiceBack)
{
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendingChoice choice(*doc, true, calls);
    SendDocumentDialog form(nullptr, choice);
    // Unchecking the box before Send must reach both the choice and the document's doDelete.
    child<QCheckBox>(form, "deleteAfterSendCheck")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(form, "sendButton"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(choice.deleteAfterSend());
    EXPECT_FALSE(doc->doDelete);
}

TEST_F(SelectDocFormTest, MainDeclarationIsChosenFromTheList)
{
    calls.dtList = {{QDateTime(QDate(2026, 3, 1), QTime(10, 5, 7)), "ДТ-1", "F1", "DOC-GUID-1", "06611/010326/0000001"},
                    {QDateTime(QDate(2026, 3, 2), QTime(9, 0)), "ДТ-2", "F2", "DOC-GUID-2", "06611/020326/0000002"}};
    auto doc = load(QStringLiteral("dts-default.xml"));
    SendingChoice choice(*doc, true, calls);
    SendDocumentDialog form(nullptr, choice);
    auto *declaration = child<QLineEdit>(form, "declarationEdit");
    auto *sendButton = child<QPushButton>(form, "sendButton");
    EXPECT_TRUE(declaration->isEnabled());
    EXPECT_TRUE(child<QLabel>(form, "declarationLabel")->isEnabled());
    EXPECT_FALSE(sendButton->isEnabled());

    // The tool button opens SelectDeclarationDialog modally, so this zero-delay timer runs inside
    // its loop, picks the second row and presses Select.
    QTimer::singleShot(0, [] {
        auto *select = qobject_cast<SelectDeclarationDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(select, nullptr);
        auto *grid = child<QTableWidget>(*select, "grid");
        auto *selectButton = child<QPushButton>(*select, "selectButton");
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_TRUE(selectButton->isEnabled());
        grid->selectRow(1);
        QTest::mouseClick(selectButton, Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(form, "chooseDeclarationButton"), Qt::LeftButton);
    // The second row's GUID goes into the document.
    EXPECT_EQ(doc->dtGuid, QStringLiteral("DOC-GUID-2"));
    EXPECT_EQ(doc->remark, QStringLiteral("ДТС-3")); // the document's own number stays
    // The field joins the name, the time in dd.MM.yyyy HH:mm:ss form and the GUID, separated by
    // bullets.
    EXPECT_EQ(declaration->text(), QStringLiteral("ДТ-2 • 02.03.2026 09:00:00 • DOC-GUID-2"));
    EXPECT_TRUE(sendButton->isEnabled());
}

TEST_F(SelectDocFormTest, MainDeclarationSearchWaitsForAPauseAndChecksTaxpayers)
{
    calls.dtList = {{QDateTime(QDate(2026, 3, 1), QTime(10, 0)), "ДТ-1", "F1", "DOC-GUID-1", "R1"}};
    auto doc = load(QStringLiteral("work-process-default.xml"));
    // With remark cleared, the search made while the dialog is built is expected to carry empty
    // text.
    doc->remark.clear();
    SelectDeclarationDialog select(nullptr, *doc, calls);
    auto *searchTimer = child<QTimer>(select, "searchTimer");
    auto *searchEdit = child<QLineEdit>(select, "searchEdit");
    EXPECT_EQ(calls.dtSearches, QStringList {QString()});
    // A search waits for an 800 ms single-shot pause after the last edit.
    EXPECT_EQ(searchTimer->interval(), 800);
    EXPECT_TRUE(searchTimer->isSingleShot());

    searchEdit->setText(QStringLiteral("06611/010326"));
    EXPECT_TRUE(searchTimer->isActive());
    EXPECT_EQ(calls.dtSearches.size(), 1); // nothing asked while typing
    // Shortening the interval to 1 ms keeps the test fast; QTRY_COMPARE processes events until the
    // timer fires the search.
    searchTimer->setInterval(1);
    searchEdit->setText(QStringLiteral("06611/010326/0000001"));
    QTRY_COMPARE(calls.dtSearches.size(), 2);
    EXPECT_EQ(calls.dtSearches.last(), QStringLiteral("06611/010326/0000001"));
    // Removing a character also starts a new search with the shorter text.
    searchEdit->setText(QStringLiteral("06611/010326/000000"));
    QTRY_COMPARE(calls.dtSearches.size(), 3);
    EXPECT_EQ(calls.dtSearches.last(), QStringLiteral("06611/010326/000000"));
    EXPECT_EQ(searchEdit->maxLength(), 30);

    // When the taxpayer check fails, Select shows the incompatibility message and keeps the dialog
    // open; when it passes, the dialog is accepted.
    calls.unpMatches = false;
    select.show();
    select.onSelectClicked();
    EXPECT_TRUE(select.isVisible());
    EXPECT_EQ(prompts.texts(), QStringList {"Выбранный основной документ не совместим с подаваемым документом."});
    calls.unpMatches = true;
    select.onSelectClicked();
    EXPECT_EQ(select.result(), QDialog::Accepted);

    // An empty list leaves nothing to choose, so Select is disabled after refreshList().
    calls.dtList.clear();
    select.refreshList();
    EXPECT_FALSE(child<QPushButton>(select, "selectButton")->isEnabled());
}

TEST_F(SelectDocFormTest, GuaranteeOfTheCustomsEnterpriseShowsTheCarrierButton)
{
    // Enterprise 1, instead of the fixture's 2, is what brings up the carrier button for a
    // guarantee.
    session.user.entpId = 1;
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    SendingChoice stopped(*doc, true, calls);
    SendDocumentDialog form(nullptr, stopped);
    auto *carrier = child<QPushButton>(form, "carrierDetailsButton");
    EXPECT_TRUE(stopped.isStop()); // no branch and department in the settings
    EXPECT_TRUE(carrier->isVisibleTo(&form));
    EXPECT_FALSE(carrier->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "sendButton")->isEnabled());
    // Red text marks the carrier details as missing.
    EXPECT_EQ(carrier->palette().color(QPalette::ButtonText), QColor(Qt::red));

    prompts.boxes.clear();
    // With a branch and a department set, the choice is no longer stopped and the carrier button
    // becomes usable.
    session.setup.branchId = 7;
    session.setup.ptoDepartment = QStringLiteral("020");
    auto second = load(QStringLiteral("guarantee-default.xml"));
    SendingChoice choice(*second, true, calls);
    SendDocumentDialog ready(nullptr, choice);
    auto *readyCarrier = child<QPushButton>(ready, "carrierDetailsButton");
    auto *sendButton = child<QPushButton>(ready, "sendButton");
    EXPECT_TRUE(readyCarrier->isEnabled());
    EXPECT_FALSE(sendButton->isEnabled());           // still lacks the carrier details
    QTest::mouseClick(readyCarrier, Qt::LeftButton); // no local database in the settings
    // Exactly one error box names the missing PTODBPath setting, and no certificate info is added
    // to the document.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("В настройках не задан путь к локальной базе данных ПТО (PTODBPath)."));
    EXPECT_FALSE(sendButton->isEnabled());
    EXPECT_FALSE(second->addCertInfo);

    CarrierDetails details;
    details.contractNum = QStringLiteral("Д-7/2026");
    details.maxSumm = 200000;
    // Applying the details without the dialog writes the contract number into remark, enables Send
    // and removes the red text. maxSumm is not checked here.
    ready.applyCarrierDetails(details);
    EXPECT_EQ(second->remark, QStringLiteral("Д-7/2026"));
    EXPECT_TRUE(sendButton->isEnabled());
    EXPECT_NE(readyCarrier->palette().color(QPalette::ButtonText), QColor(Qt::red));
}

TEST_F(SelectDocFormTest, GuaranteeWithUnknownPrecedingCertificateCannotBeSent)
{
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    // An empty guarantee id from the server, together with a preceding number, makes the choice
    // report that the preceding document does not exist.
    calls.guaranteeId.clear();
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    doc->prevRegNum = QStringLiteral("02000/010326/0000001");
    SendingChoice choice(*doc, true, calls);
    SendDocumentDialog form(nullptr, choice);
    // The message appears while the dialog is being built, before any user action.
    EXPECT_EQ(prompts.texts(), QStringList {"В сертификате задан несуществующий номер предшествующего документа.\r\n"
                                            "Передача сертификата обеспечения невозможна."});
    EXPECT_FALSE(child<QPushButton>(form, "carrierDetailsButton")->isVisibleTo(&form)); // a client enterprise adds no carrier
    EXPECT_FALSE(child<QPushButton>(form, "sendButton")->isEnabled());
}

} // namespace
