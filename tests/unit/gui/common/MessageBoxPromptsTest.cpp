/*
 * Checks the real message-box prompts and the wrapper that runs an interactive action. The box
 * tests hand a callback to whenModal, read the open box from inside it and close it there, then
 * check the values that callback recorded after tell or ask returns. The last test uses
 * RecordingPrompts, which keeps each box as a record with caption, text and icon, so no window
 * opens.
 */
#include "gui/common/InteractiveAction.h"
#include "gui/common/MessageBoxPrompts.h"
#include "RecordingPrompts.h"
#include "WhenModal.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

// The box shows the icon it was asked for, under the caption it was given.
TEST(MessageBoxPrompts, ShowsTheIconAskedFor)
{
    // Maps each requested icon to the one Qt shows; Error becomes QMessageBox::Critical, not a
    // same-named value.
    const struct {
        UserPrompts::Icon asked;
        QMessageBox::Icon shown;
    } cases[] = {
        {UserPrompts::Icon::None, QMessageBox::NoIcon},
        {UserPrompts::Icon::Information, QMessageBox::Information},
        {UserPrompts::Icon::Warning, QMessageBox::Warning},
        {UserPrompts::Icon::Error, QMessageBox::Critical},
        {UserPrompts::Icon::Question, QMessageBox::Question},
    };
    MessageBoxPrompts prompts;
    for (const auto &c : cases) {
        // Failures are labelled with the requested icon's integer value, since the enum cannot be
        // printed.
        SCOPED_TRACE(int(c.asked));
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString caption, text;
        // Stays false if the callback never ran, so a box that never opened still fails the None
        // row, whose expected icon equals the NoIcon default above.
        bool openWhileShown = false;
        whenModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->icon();
            caption = box->windowTitle();
            text = box->text();
            // isShowing is true only while the box is up; after tell returns it must be false
            // again.
            openWhileShown = prompts.isShowing(UserPrompts::caption);
            // Accepting the box ends the dialog, so tell can return and the loop can go on to the
            // next icon.
            box->accept();
        });
        prompts.tell(QStringLiteral("Файл не найден."), c.asked);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(caption, QStringLiteral("Vorlent"));
        EXPECT_EQ(text, QStringLiteral("Файл не найден."));
        EXPECT_TRUE(openWhileShown);
        EXPECT_FALSE(prompts.isShowing(UserPrompts::caption));
    }
}

TEST(MessageBoxPrompts, QuestionIsAnsweredWithItsButtons)
{
    MessageBoxPrompts prompts;
    for (const bool yes : {true, false}) {
        whenModal<QMessageBox>([yes](QMessageBox *box) {
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            // Clicking Yes or No ends the dialog, and ask returns true only for Yes.
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(prompts.ask(QStringLiteral("Подписать документ?")), yes);
    }
}

// An error of an interactive action becomes one error box with its text; the action's end is
// told to the caller.
TEST(InteractiveAction, AnErrorEndsTheActionWithAnErrorBox)
{
    RecordingPrompts prompts;
    // An action that returns normally reports true and leaves no box.
    EXPECT_TRUE(runInteractive(prompts, [] {}));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // The exception's what() text becomes the box's text, and runInteractive returns false instead
    // of letting the exception out.
    EXPECT_FALSE(runInteractive(prompts, [] { throw std::runtime_error("Lost connection to server"); }));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Vorlent"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Lost connection to server"));
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
}

} // namespace
