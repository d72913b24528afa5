// "Исходящие" in the main window's status bar: the outbox files that wait, counted after each
// scan, and a click that opens their window with the cycle paused.
#include "LoggedInMainWindow.h"

#include "gui/submission/OutboxListModel.h"
#include "gui/submission/OutboxWindow.h"
#include "refresh/RefreshCycle.h"
#include "server/Session.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class OutboxPaneTest : public LoggedInMainWindow
{
protected:
    // A declaration signed already: refused before the dialog, with a message box only.
    QString dropSigned(const char *name)
    {
        QFile source(QStringLiteral(VORLENT_FIXTURES "/documents/esad-im-default.xml"));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QString path = outbox.filePath(QString::fromLatin1(name));
        QFile target(path);
        EXPECT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(source.readAll().replace("</ESADout_CU>", "<Signature/></ESADout_CU>"));
        return path;
    }

    qsizetype refusals() const { return prompts.texts().filter(QStringLiteral("Ошибка -15:")).size(); }

    QTemporaryDir outbox;
};

TEST_F(OutboxPaneTest, CountsTheRefusedFileOnceAndOpensTheListWithTheCyclePaused)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"),
          {{QStringLiteral("UVDOutbox"), outbox.path()}, {QStringLiteral("AutoMode"), QStringLiteral("1")}});
    auto *pane = child<QLabel>("outboxPane");
    ASSERT_TRUE(pane);
    form->refreshCycle().tick();
    EXPECT_FALSE(pane->isVisibleTo(form.get()));

    const QString file = dropSigned("signed.xml");
    for (int tick = 0; tick < 3; ++tick)
        form->refreshCycle().tick();
    EXPECT_EQ(refusals(), 1) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(pane->isVisibleTo(form.get()));
    EXPECT_EQ(pane->text(), QStringLiteral("Исходящие: 1"));

    int rows = -1;
    QString outcome;
    bool cyclePaused = false;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<OutboxWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        cyclePaused = !form->isRefreshTimerActive();
        rows = window->model()->rowCount();
        outcome = window->model()->entry(0).text;
        window->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    });
    QTest::mouseClick(pane, Qt::LeftButton);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(outcome, QStringLiteral("Ошибка -15: Не допускается отправка заранее подписанного документа."));
    EXPECT_TRUE(cyclePaused);
    EXPECT_TRUE(form->isRefreshTimerActive());

    // Gone from the folder: nothing waits any more.
    ASSERT_TRUE(QFile::remove(file));
    form->refreshCycle().tick();
    EXPECT_FALSE(pane->isVisibleTo(form.get()));
}

// The window shows the box of a message in the icon the sending asked for: an outage of the
// server is an error.
TEST_F(OutboxPaneTest, AServerOutageIsReportedInAnErrorBox)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"),
          {{QStringLiteral("UVDOutbox"), outbox.path()}, {QStringLiteral("AutoMode"), QStringLiteral("1")}});
    prompts.boxes.clear();
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORLENT_FIXTURES "/documents/esad-im-default.xml"),
                            outbox.filePath(QStringLiteral("esad-im.xml"))));
    ZotraConnection &connection = form->session().connection;
    connection.disconnect();
    connection.settings.host = QStringLiteral("127.0.0.1");
    connection.settings.port = 1;
    form->refreshCycle().tick();
    QList<RecordingPrompts::Box> outages;
    for (const RecordingPrompts::Box &box : prompts.boxes)
        if (box.text.startsWith(QStringLiteral("Нет связи с транспортным сервером: ")))
            outages << box;
    ASSERT_EQ(outages.size(), 1) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(outages[0].caption, QStringLiteral("Vorlent"));
    EXPECT_EQ(outages[0].icon, UserPrompts::Icon::Error);
}

} // namespace
