#include "SendingFixture.h"

#include "document/DocumentUnit.h"
#include "submission/TSelectDTForm.h"
#include "submission/TSelectDocForm.h"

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
    std::unique_ptr<TDocument> load(const QString &fixture, const QString &asName = QString())
    {
        return std::make_unique<TDocument>(nullptr, QString(), outboxFile(fixture, {}, asName));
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
    calls.offices = {{QStringLiteral("06111"), QStringLiteral("Брест")},
                     {QStringLiteral("06611"), QStringLiteral("Минск")},
                     {QStringLiteral("06111"), QStringLiteral("Брест-2")}};
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    TSelectDocForm form(nullptr, *doc, true, calls);
    EXPECT_EQ(form.cxDocFileName->text(), QStringLiteral("esad-im-default.xml"));
    EXPECT_EQ(form.cxDocTypeLabel->text(),
              QStringLiteral("Тип документа: ЭДТ ИМ 40\r\nКоличество товаров: 2\r\nИсх. номер: ИСХ-17/2021"));
    EXPECT_TRUE(form.cxDocTypeLabel->font().bold());
    EXPECT_EQ(form.cxPTO->count(), 3);
    EXPECT_EQ(form.cxPTO->itemText(1), QStringLiteral("06611 | Минск"));
    EXPECT_EQ(form.cxPTO->currentIndex(), 2); // the last office with the default code
    EXPECT_EQ(doc->selectedPTOName, QStringLiteral("Брест-2"));
    EXPECT_TRUE(form.cxOKButton->isEnabled());
    EXPECT_TRUE(form.cxDoDelete->isChecked());
    EXPECT_FALSE(form.cxDTS->isEnabled());
    EXPECT_FALSE(form.btnAddCertInfo->isVisibleTo(&form));
    EXPECT_EQ(questions(), 0);
}

TEST_F(SelectDocFormTest, LongFolderIsShortened)
{
    const QString deep = QStringLiteral("/very-long-folder-name-for-the-outbox-of-customs-documents");
    ASSERT_TRUE(QDir().mkpath(outbox.path() + deep));
    auto doc = load(QStringLiteral("esad-im-default.xml"), deep.mid(1) + QStringLiteral("/d.xml"));
    TSelectDocForm form(nullptr, *doc, false, calls);
    const QString folder = outbox.path() + deep;
    ASSERT_GT(folder.size(), 65);
    EXPECT_EQ(form.cxDocPath->text(), folder.left(30) + QStringLiteral(" ... ") + folder.right(41));
    EXPECT_FALSE(form.cxDoDelete->isChecked());
}

TEST_F(SelectDocFormTest, DeclinedConfirmationOfTheOnlyOfficeLeavesNoneChosen)
{
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Минск")}};
    prompts.answer = false;
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    TSelectDocForm form(nullptr, *doc, true, calls);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(form.cxPTO->currentIndex(), -1);
    EXPECT_TRUE(doc->selectedPTO.isEmpty());
    EXPECT_FALSE(form.cxOKButton->isEnabled());

    prompts.answer = true;
    form.cxPTO->setCurrentIndex(0);
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06611"));
    EXPECT_TRUE(form.cxOKButton->isEnabled());
}

TEST_F(SelectDocFormTest, OfficeWithoutDefaultRuleIsNeitherPresetNorConfirmed)
{
    // Preliminary information keeps the office it names: no default, no confirmation.
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Минск")},
                     {QStringLiteral("06612"), QStringLiteral("Минск-2")}};
    auto doc = load(QStringLiteral("pi-auto-default.xml"));
    ASSERT_FALSE(doc->defPTO);
    TSelectDocForm form(nullptr, *doc, true, calls);
    EXPECT_EQ(form.cxPTO->currentIndex(), -1);
    EXPECT_FALSE(form.cxOKButton->isEnabled());
    form.cxPTO->setCurrentIndex(1);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06612"));
    EXPECT_TRUE(form.cxOKButton->isEnabled());
    EXPECT_EQ(questions(), 0);
}

TEST_F(SelectDocFormTest, MainDeclarationIsChosenFromTheList)
{
    calls.dtList = TResultSet({"rq_dateof", "rq_remark", "rq_fileguid", "rq_docguid", "rq_regno"},
                              {{QDateTime(QDate(2026, 3, 1), QTime(10, 5, 7)), "ДТ-1", "F1", "DOC-GUID-1", "06611/010326/0000001"},
                               {QDateTime(QDate(2026, 3, 2), QTime(9, 0)), "ДТ-2", "F2", "DOC-GUID-2", "06611/020326/0000002"}});
    auto doc = load(QStringLiteral("dts-default.xml"));
    TSelectDocForm form(nullptr, *doc, true, calls);
    EXPECT_TRUE(form.cxDTS->isEnabled());
    EXPECT_TRUE(form.lblDTS->isEnabled());
    EXPECT_FALSE(form.cxOKButton->isEnabled());

    QTimer::singleShot(0, [] {
        auto *select = qobject_cast<TSelectDTForm *>(QApplication::activeModalWidget());
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->grid->rowCount(), 2);
        EXPECT_TRUE(select->btnSelect->isEnabled());
        select->grid->selectRow(1);
        QTest::mouseClick(select->btnSelect, Qt::LeftButton);
    });
    QTest::mouseClick(form.cxDTSButton, Qt::LeftButton);
    EXPECT_EQ(doc->dtGuid, QStringLiteral("DOC-GUID-2"));
    EXPECT_EQ(doc->remark, QStringLiteral("ДТС-3")); // the document's own number stays
    EXPECT_EQ(form.cxDTS->text(), QStringLiteral("ДТ-2 • 02.03.2026 09:00:00 • DOC-GUID-2"));
    EXPECT_TRUE(form.cxOKButton->isEnabled());
}

TEST_F(SelectDocFormTest, MainDeclarationSearchWaitsForAPauseAndChecksTaxpayers)
{
    calls.dtList = TResultSet({"rq_dateof", "rq_remark", "rq_fileguid", "rq_docguid", "rq_regno"},
                              {{QDateTime(QDate(2026, 3, 1), QTime(10, 0)), "ДТ-1", "F1", "DOC-GUID-1", "R1"}});
    auto doc = load(QStringLiteral("work-process-default.xml"));
    doc->remark.clear();
    TSelectDTForm select(nullptr, *doc, calls);
    EXPECT_EQ(calls.dtSearches, QStringList{QString()});
    EXPECT_EQ(select.searchTimer->interval(), 800);
    EXPECT_TRUE(select.searchTimer->isSingleShot());

    select.cxSearch->setText(QStringLiteral("06611/010326"));
    EXPECT_TRUE(select.searchTimer->isActive());
    EXPECT_EQ(calls.dtSearches.size(), 1); // nothing asked while typing
    select.searchTimer->setInterval(1);
    select.cxSearch->setText(QStringLiteral("06611/010326/0000001"));
    QTRY_COMPARE(calls.dtSearches.size(), 2);
    EXPECT_EQ(calls.dtSearches.last(), QStringLiteral("06611/010326/0000001"));
    select.cxSearch->setText(QStringLiteral("06611/010326/000000"));
    QTRY_COMPARE(calls.dtSearches.size(), 3);
    EXPECT_EQ(calls.dtSearches.last(), QStringLiteral("06611/010326/000000"));
    EXPECT_EQ(select.cxSearch->maxLength(), 30);

    calls.unpMatches = false;
    select.show();
    select.btnSelectClick();
    EXPECT_TRUE(select.isVisible());
    EXPECT_EQ(prompts.texts(), QStringList{"Выбранный основной документ не совместим с подаваемым документом."});
    calls.unpMatches = true;
    select.btnSelectClick();
    EXPECT_EQ(select.result(), QDialog::Accepted);

    calls.dtList = TResultSet({"rq_dateof", "rq_remark", "rq_fileguid", "rq_docguid", "rq_regno"}, {});
    select.refreshList();
    EXPECT_FALSE(select.btnSelect->isEnabled());
}

TEST_F(SelectDocFormTest, GuaranteeOfTheCustomsEnterpriseNeedsBranchAndCarrier)
{
    dm.UI.entpId = 1;
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    TSelectDocForm form(nullptr, *doc, true, calls);
    EXPECT_EQ(prompts.texts(), QStringList{"В настройках не задан код филиала и код подразделения.\r\n"
                                           "Передача сертификатов обеспечения невозможна."});
    EXPECT_TRUE(form.isStop);
    EXPECT_TRUE(form.btnAddCertInfo->isVisibleTo(&form));
    EXPECT_FALSE(form.btnAddCertInfo->isEnabled());
    EXPECT_FALSE(form.cxOKButton->isEnabled());
    EXPECT_EQ(form.btnAddCertInfo->palette().color(QPalette::ButtonText), QColor(Qt::red));

    prompts.boxes.clear();
    dm.SI.branchId = 7;
    dm.SI.ptoDepartment = QStringLiteral("020");
    auto second = load(QStringLiteral("guarantee-default.xml"));
    TSelectDocForm ready(nullptr, *second, true, calls);
    EXPECT_FALSE(ready.isStop);
    EXPECT_TRUE(ready.btnAddCertInfo->isEnabled());
    EXPECT_FALSE(ready.cxOKButton->isEnabled()); // still lacks the carrier details
    QTest::mouseClick(ready.btnAddCertInfo, Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Information);
    EXPECT_FALSE(ready.cxOKButton->isEnabled());

    TAddCertInfo details;
    details.contractNum = QStringLiteral("Д-7/2026");
    details.maxSumm = 100000;
    prompts.boxes.clear();
    ready.applyCarrierDetails(details);
    ASSERT_EQ(prompts.boxes.size(), 1); // the fixture's 150000 exceeds the contract
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_EQ(second->remark, QStringLiteral("Д-7/2026"));
    EXPECT_TRUE(ready.cxOKButton->isEnabled());
    EXPECT_NE(ready.btnAddCertInfo->palette().color(QPalette::ButtonText), QColor(Qt::red));
}

TEST_F(SelectDocFormTest, GuaranteeWithUnknownPrecedingCertificateIsStopped)
{
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    calls.guaranteeId.clear();
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    doc->prevRegNum = QStringLiteral("02000/010326/0000001");
    TSelectDocForm form(nullptr, *doc, true, calls);
    EXPECT_EQ(prompts.texts(), QStringList{"В сертификате задан несуществующий номер предшествующего документа.\r\n"
                                           "Передача сертификата обеспечения невозможна."});
    EXPECT_TRUE(form.isStop);
    EXPECT_FALSE(form.btnAddCertInfo->isVisibleTo(&form)); // a client enterprise adds no carrier
    EXPECT_FALSE(form.cxOKButton->isEnabled());
}

} // namespace
