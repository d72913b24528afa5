/*
 * Runs the sending workflow with the real SendDocumentDialog making the choice, while a polling
 * timer finds the dialog once it is modal and plays a user's action on it. The send helper arms
 * that timer and then starts the sending. The timer has to be running first, because the sending
 * does not return until the dialog has closed. After the sending, each test checks what the choice
 * left behind: upload calls, host messages, the rejected ledger and whether the file is still on
 * disk.
 */
#include "SendingFixture.h"

#include "gui/submission/SendDocumentDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The sending with the real dialog over the choice, as the main window shows it.
class SendingDialogTest : public SendingTest
{
protected:
    SendingDialogTest()
    {
        // With no parent the dialog opens on its own, and the watcher finds it through
        // QApplication::activeModalWidget().
        host.choose = [](SendingChoice &choice) { return SendDocumentDialog::choose(nullptr, choice); };
    }

    // Runs the sending; dialogAction acts on the dialog once it is shown modally.
    void send(const QString &file, bool autoMode, const std::function<void(SendDocumentDialog &)> &dialogAction)
    {
        // Reset on every send, so a dialog that never appears is seen as false and not as a value
        // left over from an earlier sending.
        dialogShown = false;
        // The sending blocks while the dialog runs modally, so the test can only act from inside
        // that event loop; a 10 ms timer does this by polling.
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto *form = qobject_cast<SendDocumentDialog *>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            // Stop before acting, so that events processed during dialogAction (the simulated
            // click) cannot fire the timer again and run the action twice.
            watcher.stop();
            dialogShown = true;
            dialogAction(*form);
        });
        watcher.start();
        SendingTest::send(file, autoMode);
    }

    bool dialogShown = false;
};

TEST_F(SendingDialogTest, AutomaticModeShowsTheDialogWhenAMainDeclarationIsNeeded)
{
    const QString file = outboxFile(QStringLiteral("dts-default.xml"));
    bool sendEnabled = true;
    send(file, true, [&](SendDocumentDialog &form) {
        sendEnabled = form.findChild<QPushButton *>(QStringLiteral("sendButton"))->isEnabled();
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    EXPECT_TRUE(dialogShown);
    // In automatic mode this document needs a main declaration, so the send button is disabled and
    // only cancel is possible. Cancelling rejects the file in the ledger, keeps it on disk and
    // uploads nothing.
    EXPECT_FALSE(sendEnabled);
    EXPECT_TRUE(state.ledger.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(calls.uploads.isEmpty());
}

TEST_F(SendingDialogTest, SendButtonTakesTheDeleteChoice)
{
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
    send(file, false, [](SendDocumentDialog &form) {
        // Clearing the delete option before pressing send must carry through to the state, so the
        // uploaded file stays on disk.
        form.findChild<QCheckBox *>(QStringLiteral("deleteAfterSendCheck"))->setChecked(false);
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("sendButton")), Qt::LeftButton);
    });
    EXPECT_TRUE(dialogShown);
    ASSERT_EQ(calls.uploads.size(), 1);
    EXPECT_FALSE(state.doDeleteDocument);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(host.messages, QStringList {QStringLiteral("Документ передан успешно.")});
    EXPECT_FALSE(state.ledger.isRejected(file));
}

} // namespace
