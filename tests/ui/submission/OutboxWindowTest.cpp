/*
 * Exercises the outbox window over a ledger holding four files in a temporary folder. Only entries
 * still waiting in that folder are listed, with size, time, outcome and next attempt. The window
 * is given a callback that receives each file sent again; the ledger entry is forgotten before the
 * callback runs, and the row then leaves the model. The folder opener is swapped for a recorder,
 * so no desktop call is made. QAbstractItemModelTester fails the test at once on any inconsistent
 * model signal or data.
 */
#include "gui/submission/OutboxListModel.h"
#include "gui/submission/OutboxWindow.h"
#include "submission/OutboxLedger.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0, 0));

class OutboxWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The nested folder holds c.xml, so listing can be shown to stay in the top folder.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("other")));
        notCorrectable = record("a.xml", OutboxEntry::Outcome::Refused, -17,
                                QStringLiteral("Ошибка -17: Выбранный документ уже имеется в базе данных и имеет "
                                               "статус, не предполагающий корректировку."));
        // Called between the two records, so it acts after a.xml is recorded and before b.xml.
        // Later, b.xml is expected to show a next attempt 30 seconds after t0, while a.xml shows
        // none.
        ledger.retry().failed(t0);
        lost = record("b.xml", OutboxEntry::Outcome::TransportFailure, -98,
                      QStringLiteral("Ошибка -98: (SQL) Общая ошибка.Lost connection"));
        record("kept.xml", OutboxEntry::Outcome::SentKept, 0, QStringLiteral("Документ передан успешно."));
        record("other/c.xml", OutboxEntry::Outcome::Cancelled, -99, QStringLiteral("Отправка отменена"));
    }

    // Writes an 11-byte file, takes its stamp and records one ledger entry at t0. That written
    // size is what the Size column shows as 11.
    QString record(const char *name, OutboxEntry::Outcome outcome, int code, const QString &text)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<document/>");
        f.close();
        ledger.record({path, FileStamp::of(path), outcome, code, text, t0});
        return path;
    }

    template <class T>
    T *child(QWidget &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    QTemporaryDir dir;
    OutboxLedger ledger;
    QString notCorrectable, lost;
};

TEST_F(OutboxWindowTest, ListsWhatWaitsWithItsOutcomeAndNextAttempt)
{
    OutboxWindow window(nullptr, ledger, dir.path(), [](const QString &) {});
    QAbstractItemModelTester tester(window.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModel *model = child<QTableView>(window, "outboxView")->model();
    ASSERT_EQ(model->rowCount(), 2); // the sent and kept file and the other folder's are not listed
    ASSERT_EQ(model->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList {"Файл", "Размер", "Время", "Результат", "Следующая попытка"}));
    const auto cell = [&](int row, int column) { return model->data(model->index(row, column)).toString(); };
    EXPECT_EQ(cell(0, 0), "a.xml");
    EXPECT_EQ(cell(0, 1), "11");
    EXPECT_EQ(cell(0, 2), "01.03.2026 10:00:00");
    EXPECT_TRUE(cell(0, 3).startsWith("Ошибка -17: "));
    EXPECT_EQ(cell(0, 4), "");
    EXPECT_EQ(cell(1, 0), "b.xml");
    // t0 plus 30 seconds, while the refused a.xml has an empty next-attempt cell.
    EXPECT_EQ(cell(1, 4), "01.03.2026 10:00:30");
    // The tooltip carries the full outcome text; the cell itself was only checked for its prefix.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ToolTipRole).toString(), notCorrectable);
}

TEST_F(OutboxWindowTest, SendAgainForgetsTheOutcomeAndHandsTheFileOver)
{
    QStringList handed;
    // The check inside the callback proves the entry is already gone from the ledger at hand-over
    // time.
    OutboxWindow window(nullptr, ledger, dir.path(), [&](const QString &path) {
        // The sending sees no outcome for it any more.
        EXPECT_FALSE(ledger.find(path));
        handed << path;
    });
    QAbstractItemModelTester tester(window.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto *sendAgain = child<QPushButton>(window, "sendAgainButton");
    ASSERT_TRUE(sendAgain->isEnabled()); // the first row is selected
    sendAgain->click();
    // Only the selected first row, a.xml, is handed over. It then leaves the model and b.xml moves
    // up to row 0.
    EXPECT_EQ(handed, QStringList {notCorrectable});
    EXPECT_EQ(window.model()->rowCount(), 1);
    EXPECT_EQ(window.model()->entry(0).path, lost);

    // Nothing selected, nothing to send.
    child<QTableView>(window, "outboxView")->clearSelection();
    EXPECT_FALSE(sendAgain->isEnabled());
    ledger.forget(lost);
    // reload() rereads the ledger, so forgetting b.xml outside the window empties the list. With
    // no rows, the button stays disabled.
    window.reload();
    EXPECT_EQ(window.model()->rowCount(), 0);
    EXPECT_FALSE(sendAgain->isEnabled());
}

TEST_F(OutboxWindowTest, OpenFolderAndClose)
{
    OutboxWindow window(nullptr, ledger, dir.path(), [](const QString &) {});
    QList<QUrl> opened;
    // The recorder is installed before the click, so the test sees the URL and no folder opens.
    window.setFolderOpener([&](const QUrl &url) { opened << url; });
    child<QPushButton>(window, "openFolderButton")->click();
    EXPECT_EQ(opened, QList<QUrl> {QUrl::fromLocalFile(dir.path())});
    window.show();
    child<QPushButton>(window, "closeButton")->click();
    // The close button accepts the dialog rather than rejecting it.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Исходящие");
}

} // namespace
