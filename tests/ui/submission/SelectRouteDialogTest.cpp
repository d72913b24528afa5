/*
 * Tests the route-office dialog over RouteChoice, working on a copy of a signed EPI fixture placed
 * in the outbox. The dialog lists the scripted offices with nothing preselected. Picking 06611
 * asks the user to confirm sending again to the same office, while 06650 is taken without a
 * prompt. Either accepted pick writes the office code and name into the document and enables Send.
 */
#include "ChildByName.h"
#include "SendingFixture.h"

#include "document/Document.h"
#include "gui/submission/SelectRouteDialog.h"
#include "submission/RouteChoice.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// "Выбор РПТО" as a view over the route choice.
class SelectRouteDialogTest : public SendingTest
{
protected:
    SelectRouteDialogTest()
    {
        calls.offices = {{QStringLiteral("06611"), QStringLiteral("Пост Дорвань")},
                         {QStringLiteral("06650"), QStringLiteral("Пост Нарвель")}};
        // The fixture is copied so that the Document is built on a file inside the test's
        // temporary outbox.
        QFile source(QStringLiteral(VORLENT_FIXTURES "/signing/esad-epi.xml"));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QFile target(outbox.filePath(QStringLiteral("epi.xml")));
        EXPECT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(source.readAll());
        target.close();
        document = std::make_unique<Document>(nullptr, QString(), target.fileName());
    }
    std::unique_ptr<Document> document;
};

TEST_F(SelectRouteDialogTest, NothingPreselectedAndAnotherOfficeCanGo)
{
    RouteChoice choice(*document, calls);
    SelectRouteDialog form(nullptr, choice);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Выбор РПТО"));
    auto *offices = child<QComboBox>(form, "officeCombo");
    auto *send = child<QPushButton>(form, "sendButton");
    ASSERT_EQ(offices->count(), 2);
    EXPECT_EQ(offices->itemText(0), QStringLiteral("06611 | Пост Дорвань"));
    EXPECT_EQ(offices->currentIndex(), -1);
    EXPECT_FALSE(send->isEnabled());

    // 06650 raises no prompt; its code and name go into the document and Send becomes enabled.
    offices->setCurrentIndex(1);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(document->selectedPTO, QStringLiteral("06650"));
    EXPECT_EQ(document->selectedPTOName, QStringLiteral("Пост Нарвель"));
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SelectRouteDialogTest, TheSameOfficeAskedAndNoLeavesSendDisabled)
{
    RouteChoice choice(*document, calls);
    SelectRouteDialog form(nullptr, choice);
    auto *offices = child<QComboBox>(form, "officeCombo");
    // A declined confirmation resets the combo to -1 and leaves selectedPTO empty; an accepted one
    // keeps the pick.
    prompts.answer = false;
    offices->setCurrentIndex(0);
    EXPECT_EQ(prompts.texts(), QStringList {"Подтвердите повторную отправку ЭПИ на тот же самый РПТО"});
    EXPECT_EQ(offices->currentIndex(), -1);
    EXPECT_FALSE(child<QPushButton>(form, "sendButton")->isEnabled());
    EXPECT_TRUE(document->selectedPTO.isEmpty());

    prompts.answer = true;
    offices->setCurrentIndex(0);
    EXPECT_EQ(offices->currentIndex(), 0);
    EXPECT_TRUE(child<QPushButton>(form, "sendButton")->isEnabled());
    EXPECT_EQ(document->selectedPTO, QStringLiteral("06611"));
}

TEST_F(SelectRouteDialogTest, EscapeAndCancelClose)
{
    // One choice serves both dialogs, built in turn; Escape and Cancel each end with Rejected and
    // a hidden window.
    RouteChoice choice(*document, calls);
    for (bool escape : {true, false}) {
        SelectRouteDialog form(nullptr, choice);
        form.show();
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(form, "cancelButton"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace
