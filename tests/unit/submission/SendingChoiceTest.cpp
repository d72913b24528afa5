/*
 * Drives SendingChoice, the model behind the sending dialog, through the SendingTest fixture:
 * `calls` supplies the office list and records which server requests were made, `prompts` answers
 * confirmation boxes, and `load` gives a document from test data. Constructing a SendingChoice
 * asks for the offices and may preset, and possibly confirm, one office at once, writing it into
 * the document's selectedPTO and selectedPTOName. Later calls to selectOffice, chooseDeclaration,
 * applyCarrierDetails and confirm change both the choice and the document, and canSend reflects
 * the current state.
 */
#include "SendingFixture.h"

#include "document/Document.h"
#include "submission/SendingChoice.h"

#include <QDir>

namespace {

// What the sending dialog would show and allow, decided without it.
using SendingChoiceTest = SendingTest;

// Two offices share the code 06111. The preset is expected to be the last of them (index 2), and
// the document takes that third entry's name, not the first one's.
TEST_F(SendingChoiceTest, PresetsTheLastOfficeWithTheDocumentsCode)
{
    calls.offices = {{QStringLiteral("06111"), QStringLiteral("Дорвань")},
                     {QStringLiteral("06611"), QStringLiteral("Велигорск")},
                     {QStringLiteral("06111"), QStringLiteral("Дорвань-2")}};
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendingChoice choice(*doc, true, calls);
    EXPECT_EQ(choice.fileNameText(), QStringLiteral("esad-im-default.xml"));
    // The folder is compared with native separators, so the expectation holds on any platform.
    EXPECT_EQ(choice.folderText(), QDir::toNativeSeparators(outbox.path()));
    EXPECT_EQ(choice.kindLabel(),
              QStringLiteral("Тип документа: ЭДТ ИМ 40\r\nКоличество товаров: 2\r\nИсх. номер: ИСХ-17/2021"));
    // Labels are "code | name" in the server's order, with the duplicate code kept.
    EXPECT_EQ(choice.officeLabels(),
              (QStringList {"06111 | Дорвань", "06611 | Велигорск", "06111 | Дорвань-2"}));
    EXPECT_EQ(choice.defaultOffice(), QStringLiteral("06111"));
    EXPECT_EQ(choice.selectedOffice(), 2);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06111"));
    EXPECT_EQ(doc->selectedPTOName, QStringLiteral("Дорвань-2"));
    EXPECT_TRUE(choice.canSend());
    EXPECT_TRUE(choice.deleteAfterSend());
    EXPECT_FALSE(choice.needsDeclaration());
    EXPECT_FALSE(choice.needsCarrierDetails());
    // With several offices the preset is taken without a confirmation prompt, unlike the
    // single-office case below. The only server request is the office list.
    EXPECT_EQ(officeConfirmations(), 0);
    EXPECT_EQ(calls.asked, QStringList {"getPtoList"});

    // confirm(false) turns deletion off both in the document's doDelete and in the choice.
    choice.confirm(false);
    EXPECT_FALSE(doc->doDelete);
    EXPECT_FALSE(choice.deleteAfterSend());
}

// With one office the preset is confirmed by a prompt. Answering no leaves index -1 and an empty
// selectedPTO, so sending stays disabled.
TEST_F(SendingChoiceTest, DeclinedConfirmationOfTheOnlyOfficeLeavesNoneChosen)
{
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Велигорск")}};
    prompts.answer = false;
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendingChoice choice(*doc, true, calls);
    EXPECT_EQ(officeConfirmations(), 1);
    EXPECT_EQ(choice.selectedOffice(), -1);
    EXPECT_TRUE(doc->selectedPTO.isEmpty());
    EXPECT_FALSE(choice.canSend());

    prompts.answer = true;
    // Each selectOffice with a valid index prompts again, as the confirmation count going from 1
    // to 2 shows.
    choice.selectOffice(0);
    EXPECT_EQ(officeConfirmations(), 2);
    EXPECT_EQ(choice.selectedOffice(), 0);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06611"));
    EXPECT_EQ(doc->selectedPTOName, QStringLiteral("Велигорск"));
    EXPECT_TRUE(choice.canSend());

    // Declining a later choice drops the earlier one too; no selection clears it.
    prompts.answer = false;
    choice.selectOffice(0);
    EXPECT_EQ(choice.selectedOffice(), -1);
    EXPECT_TRUE(doc->selectedPTOName.isEmpty());
    prompts.answer = true;
    choice.selectOffice(0);
    // Index -1 empties the document's office fields.
    choice.selectOffice(-1);
    EXPECT_TRUE(doc->selectedPTO.isEmpty());
    EXPECT_FALSE(choice.canSend());
}

// The asserted defPTO of false is what rules out both the preset and the prompt. Picking index 1
// by hand sets its code and allows sending.
TEST_F(SendingChoiceTest, OfficeWithoutDefaultRuleIsNeitherPresetNorConfirmed)
{
    // Preliminary information keeps the office it names: no default, no confirmation.
    calls.offices = {{QStringLiteral("06611"), QStringLiteral("Велигорск")},
                     {QStringLiteral("06612"), QStringLiteral("Велигорск-2")}};
    auto doc = load(QStringLiteral("pi-auto-default.xml"));
    ASSERT_FALSE(doc->defPTO);
    SendingChoice choice(*doc, true, calls);
    EXPECT_EQ(choice.selectedOffice(), -1);
    EXPECT_FALSE(choice.canSend());
    choice.selectOffice(1);
    EXPECT_EQ(doc->selectedPTO, QStringLiteral("06612"));
    EXPECT_TRUE(choice.canSend());
    EXPECT_EQ(officeConfirmations(), 0);
}

// The DTS document stays unsendable until chooseDeclaration stores the declaration's guid in
// dtGuid. The shown text joins label, time and guid with " • ".
TEST_F(SendingChoiceTest, MainDeclarationIsNeededAndFillsAnEmptyOutgoingNumber)
{
    auto doc = load(QStringLiteral("dts-default.xml"));
    SendingChoice choice(*doc, true, calls);
    EXPECT_TRUE(choice.needsDeclaration());
    EXPECT_TRUE(choice.declarationText().isEmpty());
    EXPECT_FALSE(choice.canSend()); // the office alone is not enough

    choice.chooseDeclaration(QStringLiteral("DOC-GUID-2"), QStringLiteral("ДТ-2"), QStringLiteral("02.03.2026 09:00:00"));
    EXPECT_EQ(doc->dtGuid, QStringLiteral("DOC-GUID-2"));
    EXPECT_EQ(doc->remark, QStringLiteral("ДТС-3")); // the document's own number stays
    EXPECT_EQ(choice.declarationText(), QStringLiteral("ДТ-2 • 02.03.2026 09:00:00 • DOC-GUID-2"));
    EXPECT_TRUE(choice.canSend());

    // remark takes the declaration's label only when it is empty, so this document with a cleared
    // remark ends up with "ДТ-1".
    auto unnumbered = load(QStringLiteral("work-process-default.xml"));
    unnumbered->remark.clear();
    SendingChoice second(*unnumbered, true, calls);
    second.chooseDeclaration(QStringLiteral("DOC-GUID-1"), QStringLiteral("ДТ-1"), QStringLiteral("01.03.2026 10:00:00"));
    EXPECT_EQ(unnumbered->remark, QStringLiteral("ДТ-1"));
}

// With entpId 1 and no branch or department in the setup, constructing the choice shows one stop
// message, sets isStop, and leaves the required carrier details disabled. With both settings
// filled and a fresh document, the stop goes away.
TEST_F(SendingChoiceTest, GuaranteeOfTheCustomsEnterpriseNeedsBranchAndCarrier)
{
    session.user.entpId = 1;
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    SendingChoice stopped(*doc, true, calls);
    EXPECT_EQ(prompts.texts(), QStringList {"В настройках не задан код филиала и код подразделения.\r\n"
                                            "Передача сертификатов обеспечения невозможна."});
    EXPECT_TRUE(stopped.isStop());
    EXPECT_TRUE(stopped.needsCarrierDetails());
    EXPECT_FALSE(stopped.carrierDetailsEnabled());
    EXPECT_TRUE(stopped.lacksCarrierDetails());
    EXPECT_FALSE(stopped.canSend());

    // The boxes are cleared so the second construction is checked for prompts on its own.
    prompts.boxes.clear();
    session.setup.branchId = 7;
    session.setup.ptoDepartment = QStringLiteral("020");
    auto second = load(QStringLiteral("guarantee-default.xml"));
    SendingChoice ready(*second, true, calls);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_FALSE(ready.isStop());
    EXPECT_TRUE(ready.carrierDetailsEnabled());
    EXPECT_FALSE(ready.canSend()); // still lacks the carrier details

    CarrierDetails details;
    details.contractNum = QStringLiteral("Д-7/2026");
    details.maxSumm = 100000;
    // applyCarrierDetails copies contractNum into remark and checks the document's sum against
    // maxSumm. Here 150000 exceeds 100000, so one error box appears, yet sending is still allowed.
    ready.applyCarrierDetails(details);
    ASSERT_EQ(prompts.boxes.size(), 1); // the fixture's 150000 exceeds the contract
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_EQ(second->remark, QStringLiteral("Д-7/2026"));
    EXPECT_FALSE(ready.lacksCarrierDetails());
    EXPECT_TRUE(ready.canSend());
}

// An empty guaranteeId from the calls means the prevRegNum set here is not found, and the choice
// is stopped with one message.
TEST_F(SendingChoiceTest, GuaranteeWithUnknownPrecedingCertificateIsStopped)
{
    calls.offices = {{QStringLiteral("02000"), QStringLiteral("Таможня")}};
    calls.guaranteeId.clear();
    auto doc = load(QStringLiteral("guarantee-default.xml"));
    doc->prevRegNum = QStringLiteral("02000/010326/0000001");
    SendingChoice choice(*doc, true, calls);
    EXPECT_EQ(prompts.texts(), QStringList {"В сертификате задан несуществующий номер предшествующего документа.\r\n"
                                            "Передача сертификата обеспечения невозможна."});
    EXPECT_TRUE(choice.isStop());
    EXPECT_FALSE(choice.needsCarrierDetails()); // a client enterprise adds no carrier
    EXPECT_TRUE(choice.carrierDetailsEnabled());
    // The only office is still selected, so isStop alone is what keeps canSend false.
    EXPECT_EQ(choice.selectedOffice(), 0);
    EXPECT_FALSE(choice.canSend());
}

} // namespace
