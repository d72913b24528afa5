/*
 * Builds a main window from a fresh settings file for the run's server, logs in through its login
 * dialog, and presses the new-document button. A polling timer answers each modal in turn and
 * records what it saw.
 */
#include "E2eSupport.h"
#include "gui/login/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "RecordingPrompts.h"
#include "gui/messages/MessageListViewer.h"
#include "gui/submission/SendDocumentDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// "Передача документов" of the demo user: the messages for sending come first, then the file
// dialog in the documents folder, then the sending dialog; the refresh cycle pauses meanwhile.
TEST(NewDocumentButton, MessagesThenFileThenSendingDialogWithTheCyclePaused)
{
    RecordingPrompts prompts;
    QTemporaryDir dir, documents;
    const ZotraEnv env = ZotraEnv::load();
    ASSERT_TRUE(env.valid());
    // The settings file is written into a temporary directory, with logging turned off.
    const QString ini = dir.filePath(QStringLiteral("vorlent.INI"));
    ASSERT_TRUE(e2e::writeSettings(ini, env, QString(), QString()));
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("Logging"), QStringLiteral("0")));
    const QString file = documents.filePath(QStringLiteral("esad-im.xml"));
    // The fixture is copied into the documents folder so the file dialog has a file to select, and
    // so the test can check afterwards that the file is still there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORLENT_FIXTURES "/documents/esad-im-default.xml"), file));

    MainWindow form(ini, prompts);
    // Runs inside the login dialog's loop that startUp enters. It fills in the demo credentials
    // and authorizes. An ASSERT here returns only from the lambda.
    QTimer::singleShot(0, [&] {
        LoginDialog *login = form.loginForm();
        ASSERT_NE(login, nullptr);
        login->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("demo"));
        login->findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("demo"));
        login->authorize();
    });
    ASSERT_TRUE(form.startUp());
    form.setDocumentsPath(documents.path());

    QStringList order;
    bool cyclePaused = false, closableAtOnce = true;
    QString messages, title, folder;
    QDateTime now = QDateTime::currentDateTime();
    QTimer watcher;
    watcher.setInterval(10);
    // Every 10 ms it checks the active modal. The order conditions make each branch act once and
    // only after the branch before it.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *viewer = qobject_cast<MessageListViewer *>(modal); viewer && order.isEmpty()) {
            order << QStringLiteral("messages");
            messages = viewer->findChild<QPlainTextEdit *>(QStringLiteral("messagesEdit"))->toPlainText();
            closableAtOnce = viewer->findChild<QPushButton *>(QStringLiteral("closeButton"))->isEnabled();
            // The viewer's clock is replaced and moved on by eight seconds before the close tick,
            // so the close runs without a real wait.
            viewer->setClock([&] { return now; });
            now = now.addSecs(8);
            viewer->onCloseTick();
            viewer->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal); files && order.size() == 1) {
            order << QStringLiteral("file");
            title = files->windowTitle();
            folder = files->directory().absolutePath();
            files->selectFile(file);
            static_cast<QDialog *>(files)->accept();
        } else if (auto *sending = qobject_cast<SendDocumentDialog *>(modal); sending && order.size() == 2) {
            order << QStringLiteral("dialog");
            // The timer state is read while the sending dialog is still open.
            cyclePaused = !form.isRefreshTimerActive();
            sending->reject();
        }
    });
    watcher.start();
    QPushButton *newDocument = form.findChild<QPushButton *>(QStringLiteral("newDocumentButton"));
    ASSERT_TRUE(newDocument);
    newDocument->click();

    EXPECT_EQ(order, (QStringList {"messages", "file", "dialog"}));
    EXPECT_TRUE(messages.contains(QStringLiteral("Перед отправкой ЭПИ проверьте")));
    EXPECT_FALSE(messages.contains(QStringLiteral("Плановые работы"))); // filter 0 only
    EXPECT_FALSE(closableAtOnce);
    EXPECT_EQ(title, QStringLiteral("Выбор документа для отправки"));
    EXPECT_EQ(folder, QDir(documents.path()).absolutePath());
    EXPECT_TRUE(cyclePaused);
    EXPECT_TRUE(form.isRefreshTimerActive());
    // Rejecting the sending dialog marks the file as rejected and leaves it on disk.
    EXPECT_TRUE(form.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
}

} // namespace
