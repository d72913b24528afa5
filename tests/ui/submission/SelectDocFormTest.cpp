#include "SendingFixture.h"

#include "document/Document.h"
#include "gui/submission/SelectDeclarationDialog.h"
#include "gui/submission/SendDocumentDialog.h"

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

const QString confirmOffice = QStringLiteral("Подтвердите правильность выбора ПТО");

class SelectDocFormTest : public SendingTest
{
protected:
    std::unique_ptr<Document> load(const QString &fixture, const QString &asName = QString())
    {
        return std::make_unique<Document>(nullptr, QString(), outboxFile(fixture, {}, asName));
    }
    int questions() const
    {
        int n = 0;
        for (const auto &b : prompts.boxes)
            n += b.text == confirmOffice;
        return n;
    }
};

TEST_F(SelectDocFormTest, ShowsFileKindAndPresetsTheOfficeOfTheDocument)
{
    calls.offices = {{QStringLiteral("06111"), QStringLiteral("Дорвань")},
                     {QStringLiteral("06611"), QStringLiteral("Велигорск")},
                     {QStringLiteral("06111"), QStringLiteral("Дорвань-2")}};
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendDocumentDialog form(nullptr, *doc, true, calls);
    EXPECT_EQ(form.docFileNameLabel->text(), QStringLiteral("esad-im-default.xml"));
    EXPECT_EQ(form.docTypeLabel->text(),
              QStringLiteral("Тип документа: ЭДТ ИМ 40\r\nКоличество товаров: 2\r\nИсх. номер: ИСХ-17/2021"));
    EXPECT_TRUE(form.docTypeLabel->font().bold());
    EXPECT_EQ(form.officeCombo->count(), 3);
    EXPECT_EQ(form.officeCombo->itemText(1), QStringLiteral("06611 | Велигорск"));
    EXPECT_EQ(form.officeCombo->currentIndex(), 2); // the last office with the default code
    EXPECT_EQ(doc->selectedPTOName, QStringLiteral("Дорвань-2"));
    EXPECT_TRUE(form.sendButton->isEnabled());
    EXPECT_TRUE(form.deleteAfterSendCheck->isChecked());
    EXPECT_FALSE(form.declarationEdit->isEnabled());
    EXPECT_FALSE(form.carrierDetailsButton->isVisibleTo(&form));
    EXPECT_EQ(questions(), 0);
}

TEST_F(SelectDocFormTest, LongFolderIsShortened)
{
    const QString deep = QStringLiteral("/very-long-folder-name-for-the-outbox-of-customs-documents");
    ASSERT_TRUE(QDir().mkpath(outbox.path() + deep));
    auto doc = load(QStringLiteral("esad-im-default.xml"), deep.mid(1) + QStringLiteral("/d.xml"));
    SendDocumentDialog form(nullptr, *doc, false, calls);
    const QString folder = outbox.path() + deep;
    ASSERT_GT(folder.size(), 65);
    EXPECT_EQ(form.docPathLabel->text(), folder.left(30) + QStringLiteral(" ... ") + folder.right(41));
    EXPECT_FALSE(form.deleteAfterSendCheck->isChecked());
}

TEST_F(SelectDocFormTest, DeclinedConfirmationOfTheOnlyOfficeLeavesNoneChosen)
{
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Велигорск")}};
    prompts.answer = false;
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendDocumentDialog form(nullptr, *doc, true, calls);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(form.officeCombo->currentIndex(), -1);
    EXPECT_TRUE(doc->selectedPTO.isEmpty());
    EXPECT_FALSE(form.sendButton->isEnabled());

    prompts.answer = true;
    form.officeCombo->setCurrentIndex(0);
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06611"));
    EXPECT_TRUE(form.sendButton->isEnabled());
}

TEST_F(SelectDocFormTest, OfficeWithoutDefaultRuleIsNeitherPresetNorConfirmed)
{
    // Preliminary information keeps the office it names: no default, no confirmation.
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Велигорск")},
                     {QStringLiteral("06612"), QStringLiteral("Велигорск-2")}};
    auto doc = load(QStringLiteral("pi-auto-default.xml"));
    ASSERT_FALSE(doc->defPTO);
    SendDocumentDialog form(nullptr, *doc, true, calls);
    EXPECT_EQ(form.officeCombo->currentIndex(), -1);
    EXPECT_FALSE(form.sendButton->isEnabled());
    form.officeCombo->setCurrentIndex(1);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06612"));
    EXPECT_TRUE(form.sendButton->isEnabled());
    EXPECT_EQ(questions(), 0);
}

TEST_F(SelectDocFormTest, MainDeclarationIsChosenFromTheList)
{
    calls.dtList = {{QDateTime(QDate(2026, 3, 1), QTime(10, 5, 7)), "ДТ-1", "F1", "DOC-GUID-1", "06611/010326/0000001"},
                    {QDateTime(QDate(2026, 3, 2), QTime(9, 0)), "ДТ-2", "F2", "DOC-GUID-2", "06611/020326/0000002"}};
    auto doc = load(QStringLiteral("dts-default.xml"));
    SendDocumentDialog form(nullptr, *doc, true, calls);
    EXPECT_TRUE(form.declarationEdit->isEnabled());
    EXPECT_TRUE(form.lblDTS->isEnabled());
    EXPECT_FALSE(form.sendButton->isEnabled());

    QTimer::singleShot(0, [] {
        auto *select = qobject_cast<SelectDeclarationDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->grid->rowCount(), 2);
        EXPECT_TRUE(select->selectButton->isEnabled());
        select->grid->selectRow(1);
        QTest::mouseClick(select->selectButton, Qt::LeftButton);
    });
    QTest::mouseClick(form.chooseDeclarationButton, Qt::LeftButton);
    EXPECT_EQ(doc->dtGuid, QStringLiteral("DOC-GUID-2"));
    EXPECT_EQ(doc->remark, QStringLiteral("ДТС-3")); // the document's own number stays
    EXPECT_EQ(form.declarationEdit->text(), QStringLiteral("ДТ-2 • 02.03.2026 09:00:00 • DOC-GUID-2"));
    EXPECT_TRUE(form.sendButton->isEnabled());
}

TEST_F(SelectDocFormTest, MainDeclarationSearchWaitsForAPauseAndChecksTaxpayers)
{
    calls.dtList = {{QDateTime(QDate(2026, 3, 1), QTime(10, 0)), "ДТ-1", "F1", "DOC-GUID-1", "R1"}};
    auto doc = load(QStringLiteral("work-process-default.xml"));
    doc->remark.clear();
    SelectDeclarationDialog select(nullptr, *doc, calls);
    EXPECT_EQ(calls.dtSearches, QStringList{QString()});
    EXPECT_EQ(select.searchTimer->interval(), 800);
    EXPECT_TRUE(select.searchTimer->isSingleShot());

    select.searchEdit->setText(QStringLiteral("06611/010326"));
    EXPECT_TRUE(select.searchTimer->isActive());
    EXPECT_EQ(calls.dtSearches.size(), 1); // nothing asked while typing
    select.searchTimer->setInterval(1);
    select.searchEdit->setText(QStringLiteral("06611/010326/0000001"));
    QTRY_COMPARE(calls.dtSearches.size(), 2);
    EXPECT_EQ(calls.dtSearches.last(), QStringLiteral("06611/010326/0000001"));
    select.searchEdit->setText(QStringLiteral("06611/010326/000000"));
    QTRY_COMPARE(calls.dtSearches.size(), 3);
    EXPECT_EQ(calls.dtSearches.last(), QStringLiteral("06611/010326/000000"));
    EXPECT_EQ(select.searchEdit->maxLength(), 30);

    calls.unpMatches = false;
    select.show();
    select.onSelectClicked();
    EXPECT_TRUE(select.isVisible());
    EXPECT_EQ(prompts.texts(), QStringList{"Выбранный основной документ не совместим с подаваемым документом."});
    calls.unpMatches = true;
    select.onSelectClicked();
    EXPECT_EQ(select.result(), QDialog::Accepted);

    calls.dtList.clear();
    select.refreshList();
    EXPECT_FALSE(select.selectButton->isEnabled());
}

TEST_F(SelectDocFormTest, GuaranteeOfTheCustomsEnterpriseNeedsBranchAndCarrier)
{
    session.user.entpId = 1;
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    SendDocumentDialog form(nullptr, *doc, true, calls);
    EXPECT_EQ(prompts.texts(), QStringList{"В настройках не задан код филиала и код подразделения.\r\n"
                                           "Передача сертификатов обеспечения невозможна."});
    EXPECT_TRUE(form.isStop);
    EXPECT_TRUE(form.carrierDetailsButton->isVisibleTo(&form));
    EXPECT_FALSE(form.carrierDetailsButton->isEnabled());
    EXPECT_FALSE(form.sendButton->isEnabled());
    EXPECT_EQ(form.carrierDetailsButton->palette().color(QPalette::ButtonText), QColor(Qt::red));

    prompts.boxes.clear();
    session.setup.branchId = 7;
    session.setup.ptoDepartment = QStringLiteral("020");
    auto second = load(QStringLiteral("guarantee-default.xml"));
    SendDocumentDialog ready(nullptr, *second, true, calls);
    EXPECT_FALSE(ready.isStop);
    EXPECT_TRUE(ready.carrierDetailsButton->isEnabled());
    EXPECT_FALSE(ready.sendButton->isEnabled()); // still lacks the carrier details
    QTest::mouseClick(ready.carrierDetailsButton, Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Information);
    EXPECT_FALSE(ready.sendButton->isEnabled());

    CarrierDetails details;
    details.contractNum = QStringLiteral("Д-7/2026");
    details.maxSumm = 100000;
    prompts.boxes.clear();
    ready.applyCarrierDetails(details);
    ASSERT_EQ(prompts.boxes.size(), 1); // the fixture's 150000 exceeds the contract
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_EQ(second->remark, QStringLiteral("Д-7/2026"));
    EXPECT_TRUE(ready.sendButton->isEnabled());
    EXPECT_NE(ready.carrierDetailsButton->palette().color(QPalette::ButtonText), QColor(Qt::red));
}

TEST_F(SelectDocFormTest, GuaranteeWithUnknownPrecedingCertificateIsStopped)
{
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    calls.guaranteeId.clear();
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    doc->prevRegNum = QStringLiteral("02000/010326/0000001");
    SendDocumentDialog form(nullptr, *doc, true, calls);
    EXPECT_EQ(prompts.texts(), QStringList{"В сертификате задан несуществующий номер предшествующего документа.\r\n"
                                           "Передача сертификата обеспечения невозможна."});
    EXPECT_TRUE(form.isStop);
    EXPECT_FALSE(form.carrierDetailsButton->isVisibleTo(&form)); // a client enterprise adds no carrier
    EXPECT_FALSE(form.sendButton->isEnabled());
}

} // namespace
