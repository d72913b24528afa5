/*
 * Table-driven checks of documentActionStates. Each ActionCase pairs a SelectedDocument, written
 * in brace order exists, regNo, appNo, status, type, with the DocumentActionStates it should
 * enable. A parameterised test compares every flag against a fixed status table. A last test
 * checks that SelectedDocument::fromRow copies the row's columns, and that a document that does
 * not exist enables nothing.
 */
#include "lists/DocumentActions.h"
#include "server/DocumentStatuses.h"
#include "server/DocumentRow.h"

#include <gtest/gtest.h>

namespace {

// Status table the rules are judged against: ids 1, 3, 5, 6, 8 and 80, each with a name and a
// second string. Status 42, used by the last case, is absent, so it counts as unknown.
DocumentStatuses statuses()
{
    DocumentStatuses s;
    s.add(DocumentStatusInfo::createStatusInfo(1, "Отправлен", "", ""));
    s.add(DocumentStatusInfo::createStatusInfo(3, "Зарегистрирован", "-3-27-", ""));
    s.add(DocumentStatusInfo::createStatusInfo(5, "Принят", "-5-", ""));
    s.add(DocumentStatusInfo::createStatusInfo(6, "Требование", "-6-", ""));
    s.add(DocumentStatusInfo::createStatusInfo(8, "Выпуск разрешен", "-8-", ""));
    s.add(DocumentStatusInfo::createStatusInfo(80, "Выпуск ЭПИ", "-78-80-", ""));
    return s;
}

struct ActionCase {
    const char *name;
    SelectedDocument doc;
    DocumentActionStates expected;
};

// Starts with every flag false and turns on only the members named by pointer-to-member. A case
// therefore lists just what it expects on, and an empty list means all flags off.
DocumentActionStates states(std::initializer_list<bool DocumentActionStates::*> on)
{
    DocumentActionStates s;
    for (auto member : on)
        s.*member = true;
    return s;
}

using A = DocumentActionStates;
// The two application numbers differ only in length, 15 characters against 14, and the cases
// contrast them for copyGText.
const QString appNo15 = QStringLiteral("РЗ-000000000015");
const QString appNo14 = QStringLiteral("РЗ-00000000014");

// Each case isolates one rule. For example, type ЭПИ in status 3 or 5 enables changeEpiRoute,
// while the same type in status 80 does not. An empty type is not revocable where ЭГТД is. Status
// 42, missing from the table, turns off even viewLastFile.
const ActionCase actionCases[] = {
    {"NoRowDisablesEverything", {false, "06611/1", appNo15, 8, "ЭГТД"}, states({})},
    {"SentDeclarationHasNothing", {true, "", "", 1, "ЭГТД"}, states({})},
    {"RegisteredDeclarationIsRevocable", {true, "06611/1", "", 3, "ЭГТД"}, states({&A::copyRegNumber, &A::revokeDocument, &A::viewLastFile})},
    {"RegisteredTransitIsRevocable", {true, "", "", 3, "ЭДТТ"}, states({&A::revokeDocument, &A::viewLastFile})},
    {"ValueDeclarationIsRevocable", {true, "", "", 3, "ЭДТС"}, states({&A::revokeDocument, &A::viewLastFile})},
    {"ReleaseApplicationIsRevocable", {true, "", "", 3, "ЭУВР"}, states({&A::revokeDocument, &A::viewLastFile})},
    {"KindOccurringWithinTheListIsRevocable", {true, "", "", 3, "ЭДТ"}, states({&A::revokeDocument, &A::viewLastFile})},
    {"EmptyTypeIsNotRevocable", {true, "", "", 3, ""}, states({&A::viewLastFile})},
    {"AcceptedDeclarationIsNotRevocable", {true, "", "", 5, "ЭГТД"}, states({&A::viewLastFile})},
    {"EpiInStatusFiveChangesRouteOnly", {true, "", "", 5, "ЭПИ"}, states({&A::changeEpiRoute, &A::viewLastFile})},
    {"EpiRegisteredChangesRoute", {true, "", "", 3, "ЭПИ"}, states({&A::changeEpiRoute, &A::viewLastFile})},
    {"EpiReleasedChangesRouteAndCopiesBoxD", {true, "", appNo15, 8, "ЭПИ"}, states({&A::changeEpiRoute, &A::viewLastFile, &A::copyAppNumber, &A::copyGText})},
    {"EpiInOwnStatusKeepsRoute", {true, "", "", 80, "ЭПИ"}, states({&A::viewLastFile})},
    // Neither the barcode print nor the answer to a requirement has an operation behind it.
    {"RequirementOnDeclarationHasNoAnswerAction", {true, "", "", 6, "ЭГТД"}, states({&A::viewLastFile})},
    {"RequirementOnTransitIsNot", {true, "", "", 6, "ЭДТТ"}, states({&A::viewLastFile})},
    {"FourteenCharacterPermissionNeverCopiesBoxD", {true, "", appNo14, 8, "ЭГТД"}, states({&A::copyAppNumber, &A::viewLastFile})},
    {"BoxDNeedsAPermissionNotice", {true, "", appNo15, 3, "ЭГТД"}, states({&A::copyAppNumber, &A::viewLastFile, &A::revokeDocument})},
    {"UnknownStatusViewsNothing", {true, "", "", 42, "ЭГТД"}, states({})},
};

// Empty fixture whose only role is to let TEST_P draw an ActionCase from the instantiation below.
class DocumentActionsTest : public ::testing::TestWithParam<ActionCase>
{
};

TEST_P(DocumentActionsTest, EnabledStates)
{
    const ActionCase &c = GetParam();
    // statuses() builds a fresh table for each case, so no case can change what another sees.
    const DocumentActionStates got = documentActionStates(c.doc, statuses());
    const DocumentActionStates &e = c.expected;
    // Each flag is compared on its own so that a failure names the flag. The struct's equality,
    // used in the last test, would only report that the whole value differs.
    EXPECT_EQ(got.copyRegNumber, e.copyRegNumber);
    EXPECT_EQ(got.copyAppNumber, e.copyAppNumber);
    EXPECT_EQ(got.printBarcode, e.printBarcode);
    EXPECT_EQ(got.revokeDocument, e.revokeDocument);
    EXPECT_EQ(got.changeEpiRoute, e.changeEpiRoute);
    EXPECT_EQ(got.viewLastFile, e.viewLastFile);
    EXPECT_EQ(got.copyGText, e.copyGText);
    EXPECT_EQ(got.answerForRequest, e.answerForRequest);
}

// The case's name becomes the test name, so names must stay unique and consist only of characters
// gtest accepts.
INSTANTIATE_TEST_SUITE_P(Rules, DocumentActionsTest, ::testing::ValuesIn(actionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SelectedDocumentTest, TakesTheColumnsOfTheRowAndKnowsWhenThereIsNone)
{
    DocumentRow row;
    row.rqId = 2;
    row.appNo = QStringLiteral("A2");
    row.status = 8;
    row.type = QStringLiteral("ЭПИ");
    const SelectedDocument doc = SelectedDocument::fromRow(row);
    EXPECT_TRUE(doc.exists);
    EXPECT_EQ(doc.regNo, QString());
    EXPECT_EQ(doc.appNo, QStringLiteral("A2"));
    EXPECT_EQ(doc.status, 8);
    EXPECT_EQ(doc.type, QStringLiteral("ЭПИ"));

    // A default SelectedDocument does not exist. With it, even an empty status table yields all
    // flags off.
    EXPECT_FALSE(SelectedDocument().exists);
    EXPECT_EQ(documentActionStates(SelectedDocument(), DocumentStatuses()), DocumentActionStates());
}

} // namespace
