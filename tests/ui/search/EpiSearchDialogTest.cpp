/*
 * Tests the dialog that takes a seven-character number. typeText sends text one character at a
 * time as key events, so the line edit's max length and the search button's enabling react as they
 * would for a user. The second test checks how search, cancel and Escape set the dialog's result.
 */
#include "ChildByName.h"

#include "gui/search/EpiSearchDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

void typeText(QWidget *w, const QString &text)
{
    // Key_unknown carrying the character as text makes the line edit insert it, Cyrillic letters
    // included.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST(EpiSearchDialogTest, SevenCharactersEnableTheSearchLettersIncluded)
{
    EpiSearchDialog form(nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Получение ЭПИ"));
    auto *number = child<QLineEdit>(form, "numberEdit");
    auto *search = child<QPushButton>(form, "searchButton");
    // A max length of 7 is what makes the eighth typed character get dropped below.
    EXPECT_EQ(number->maxLength(), 7);
    EXPECT_FALSE(search->isEnabled());
    typeText(number, QStringLiteral("АБ1234"));
    EXPECT_FALSE(search->isEnabled());
    typeText(number, QStringLiteral("Ж"));
    EXPECT_TRUE(search->isEnabled());
    typeText(number, QStringLiteral("9")); // an eighth character is not taken
    EXPECT_EQ(form.typed(), QStringLiteral("АБ1234Ж"));
    // One Backspace leaves six characters, which disables the search again.
    QTest::keyClick(number, Qt::Key_Backspace);
    EXPECT_FALSE(search->isEnabled());
}

TEST(EpiSearchDialogTest, SearchAcceptsCancelAndEscapeReject)
{
    {
        EpiSearchDialog form(nullptr);
        form.show();
        EXPECT_EQ(form.focusWidget(), child<QLineEdit>(form, "numberEdit"));
        typeText(child<QLineEdit>(form, "numberEdit"), QStringLiteral("0000042"));
        QTest::mouseClick(child<QPushButton>(form, "searchButton"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    for (bool escape : {true, false}) {
        EpiSearchDialog form(nullptr);
        form.show();
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(form, "cancelButton"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
}

} // namespace
