/*
 * Tests two parts of the outbox. RetryBackoff spaces out attempts after transport failures and
 * reports one outage per run of failures. OutboxLedger keeps, per file, the outcome of a sending
 * attempt together with the file's stamp. From outcome and stamp it decides whether a file is left
 * alone; it also lists waiting entries per folder, forgets sent or missing files and answers
 * whether a path was rejected. Fixtures write real files in a temporary directory, so the stamps
 * follow real content changes.
 */
#include "submission/OutboxLedger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixed start time; every back-off time below is given in seconds after it.
const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0, 0));

// ---- Back-off ---------------------------------------------------------------------------

struct BackoffCase {
    const char *name;
    QList<int> failuresAt;   // seconds after t0, in order
    qint64 nextAttemptAfter; // seconds after t0
    int reports;             // failures that opened an outage
};

// Default steps are 30, 60, 120 and 300 seconds, with 300 repeating. A failure at or after the
// next attempt moves one step on, counted from that failure's own time, and earlier failures
// change nothing. Example: failures at 0, 30 and 90 give 90 + 120 = 210; at 0 and 100 they give
// 100 + 60 = 160.
const BackoffCase backoffCases[] = {
    {"FirstFailureWaitsHalfAMinute", {0}, 30, 1},
    {"OtherFilesOfTheSameAttemptDoNotMoveOn", {0, 0, 10, 29}, 30, 1},
    {"SecondStepOneMinute", {0, 30}, 90, 1},
    {"ThirdStepTwoMinutes", {0, 30, 90}, 210, 1},
    {"FourthStepFiveMinutes", {0, 30, 90, 210}, 510, 1},
    {"ThenEveryFiveMinutes", {0, 30, 90, 210, 510, 810}, 1110, 1},
    {"ALateAttemptCountsFromItsOwnTime", {0, 100}, 160, 1},
};

class BackoffTest : public ::testing::TestWithParam<BackoffCase>
{
};

TEST_P(BackoffTest, NextAttemptAndOneReportPerOutage)
{
    const BackoffCase &c = GetParam();
    RetryBackoff retry;
    // A fresh back-off is due at once.
    EXPECT_TRUE(retry.due(t0));
    int reports = 0;
    // failed returns true only for the failure that opens an outage, so reports counts outages.
    for (int at : c.failuresAt)
        reports += retry.failed(t0.addSecs(at)) ? 1 : 0;
    EXPECT_EQ(reports, c.reports);
    EXPECT_TRUE(retry.inOutage());
    EXPECT_EQ(retry.nextAttempt(), t0.addSecs(c.nextAttemptAfter));
    // One millisecond before the next attempt it is not due, and at that instant it is.
    EXPECT_FALSE(retry.due(t0.addSecs(c.nextAttemptAfter).addMSecs(-1)));
    EXPECT_TRUE(retry.due(t0.addSecs(c.nextAttemptAfter)));
}

INSTANTIATE_TEST_SUITE_P(RetryBackoff, BackoffTest, ::testing::ValuesIn(backoffCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RetryBackoff, SuccessEndsTheOutageAndTheNextOneStartsAfresh)
{
    RetryBackoff retry;
    EXPECT_TRUE(retry.failed(t0));
    // A second failure within the same outage is not reported again.
    EXPECT_FALSE(retry.failed(t0.addSecs(30)));
    retry.succeeded();
    EXPECT_FALSE(retry.inOutage());
    // After success an attempt is due at once. The next failure opens a new reported outage and
    // restarts at the first step: 40 + 30 = 70.
    EXPECT_TRUE(retry.due(t0.addSecs(31)));
    EXPECT_TRUE(retry.failed(t0.addSecs(40)));
    EXPECT_EQ(retry.nextAttempt(), t0.addSecs(70));
}

TEST(RetryBackoff, StepsOfItsOwn)
{
    // Own steps 2 and 4, with the last one repeating: failures at 0, 2 and 6 give 6 + 4 = 10.
    RetryBackoff retry({2, 4});
    retry.failed(t0);
    retry.failed(t0.addSecs(2));
    retry.failed(t0.addSecs(6));
    EXPECT_EQ(retry.nextAttempt(), t0.addSecs(10));
    // An empty step list falls back to the default steps.
    EXPECT_EQ(RetryBackoff(QList<int>()).steps(), RetryBackoff::defaultSteps());
}

// ---- Ledger ------------------------------------------------------------------------------

class OutboxLedgerTest : public ::testing::Test
{
protected:
    // Writes content to a file of that name in the temporary directory, replacing earlier content,
    // and returns its path. Rewriting with other content changes the file's stamp.
    QString file(const char *name, const QByteArray &content = "<x/>")
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    OutboxEntry entry(const QString &path, OutboxEntry::Outcome outcome, bool rejected = false)
    {
        // Builds an entry with the file's current stamp, code -17 and a fixed text, recorded at
        // t0. The rejected flag is passed through as given.
        return {path, FileStamp::of(path), outcome, -17, QStringLiteral("text"), t0, rejected};
    }

    QTemporaryDir dir;
    OutboxLedger ledger;
};

TEST_F(OutboxLedgerTest, AFileWithAnOutcomeWaitsUntilItChanges)
{
    using O = OutboxEntry::Outcome;
    // The same path is reused for each outcome, and record replaces the earlier entry. Each time
    // the file is skipped while unchanged and offered again once its content changes or it is
    // deleted.
    for (O outcome : {O::Refused, O::Cancelled, O::Unreadable}) {
        const QString path = file("a.xml");
        ledger.record(entry(path, outcome));
        ASSERT_TRUE(ledger.find(path));
        EXPECT_TRUE(ledger.leavesAlone(*ledger.find(path)));
        file("a.xml", "<x>changed</x>");
        EXPECT_FALSE(ledger.leavesAlone(*ledger.find(path)));
        QFile::remove(path);
        EXPECT_FALSE(ledger.leavesAlone(*ledger.find(path)));
    }
}

TEST_F(OutboxLedgerTest, SentAndKeptNeverAgainTransportFailuresWhenTheBackoffSays)
{
    const QString kept = file("kept.xml");
    ledger.record(entry(kept, OutboxEntry::Outcome::SentKept));
    file("kept.xml", "<x>changed</x>");
    // A SentKept file stays skipped even after its content changes. A TransportFailure is not left
    // alone by the ledger, so its retry timing is left to RetryBackoff.
    EXPECT_TRUE(ledger.leavesAlone(*ledger.find(kept)));
    const QString failed = file("failed.xml");
    ledger.record(entry(failed, OutboxEntry::Outcome::TransportFailure));
    EXPECT_FALSE(ledger.leavesAlone(*ledger.find(failed)));
}

TEST_F(OutboxLedgerTest, SentAndDeletedIsForgotten)
{
    const QString path = file("a.xml");
    ledger.record(entry(path, OutboxEntry::Outcome::Refused));
    // Recording Sent drops the file's entry, and with its last entry gone the folder has no
    // entries at all.
    ledger.record(entry(path, OutboxEntry::Outcome::Sent));
    EXPECT_FALSE(ledger.find(path));
    EXPECT_FALSE(ledger.folderEntries(dir.path()));
}

TEST_F(OutboxLedgerTest, WaitingFilesOfAFolderInNameOrder)
{
    QDir(dir.path()).mkpath(QStringLiteral("other"));
    const QString b = file("b.xml"), a = file("A.xml"), kept = file("kept.xml"), other = file("other/c.xml");
    ledger.record(entry(b, OutboxEntry::Outcome::TransportFailure));
    ledger.record(entry(a, OutboxEntry::Outcome::Refused));
    ledger.record(entry(kept, OutboxEntry::Outcome::SentKept));
    ledger.record(entry(other, OutboxEntry::Outcome::Refused));
    QStringList paths;
    // waiting returns only the Refused and TransportFailure entries of exactly this folder, A.xml
    // before b.xml. The SentKept file and the subfolder's file are left out.
    for (const OutboxEntry &e : ledger.waiting(dir.path()))
        paths << e.path;
    EXPECT_EQ(paths, (QStringList {a, b}));
    // A trailing slash on the folder gives the same result.
    EXPECT_EQ(ledger.waiting(dir.path() + QLatin1Char('/')).size(), 2);
    // folderEntries counts every entry of the folder, the kept one included, but not the
    // subfolder's entry.
    EXPECT_EQ(ledger.folderEntries(dir.path())->size(), 3);

    QFile::remove(a);
    // Forgets only entries of the named folder whose file is gone, so b.xml and the subfolder's
    // entry stay.
    ledger.forgetMissing(dir.path());
    EXPECT_FALSE(ledger.find(a));
    EXPECT_TRUE(ledger.find(b));
    EXPECT_TRUE(ledger.find(other));
}

TEST_F(OutboxLedgerTest, RejectedFilesAreThoseRefusedBeforeTheDialogOrCancelled)
{
    QDir(dir.path()).mkpath(QStringLiteral("other"));
    ledger.record(entry(file("a.xml"), OutboxEntry::Outcome::Refused, true));
    ledger.record(entry(file("b.xml"), OutboxEntry::Outcome::Refused));
    ledger.record(entry(file("c.xml"), OutboxEntry::Outcome::Cancelled, true));
    ledger.record(entry(file("kept.xml"), OutboxEntry::Outcome::SentKept));
    ledger.record(entry(file("декларация №1.xml"), OutboxEntry::Outcome::Refused, true));
    const struct {
        const char *name; // in the folder
        bool rejected;
    } cases[] = {
        {"a.xml", true},
        {"c.xml", true},
        {"декларация №1.xml", true},
        {"b.xml", false},    // refused by the server: offered again
        {"kept.xml", false}, // sent
        {"d.xml", false},    // never seen
        {"a.x", false},      // the start of a rejected name
        {"a", false},
        {"xml", false},         // the end of one
        {"a.xml.bak", false},   // a rejected name and more
        {"other/a.xml", false}, // the same name in another folder
        {"A.XML", false},       // names differ by case
    };
    // isRejected matches only the whole path, with exact letter case. Parts of a name, a longer
    // name, the same name in another folder and an empty path are not rejected.
    for (const auto &c : cases)
        EXPECT_EQ(ledger.isRejected(dir.filePath(QString::fromUtf8(c.name))), c.rejected) << c.name;
    EXPECT_FALSE(ledger.isRejected(QString()));

    // Recording Sent removes the entry, so its rejection goes with it.
    ledger.record(entry(dir.filePath(QStringLiteral("a.xml")), OutboxEntry::Outcome::Sent));
    EXPECT_FALSE(ledger.isRejected(dir.filePath(QStringLiteral("a.xml")))) << "sent after a change";
}

TEST_F(OutboxLedgerTest, NamesOutsideAsciiAreKeptByTheirBytes)
{
    const QString path = file("декларация №1.xml");
    ledger.record(entry(path, OutboxEntry::Outcome::Refused));
    ASSERT_TRUE(ledger.folderEntries(dir.path()));
    // Folder entries are keyed by the UTF-8 bytes of the file name, while find still returns the
    // full path as it was given.
    EXPECT_TRUE(ledger.folderEntries(dir.path())->contains(QStringLiteral("декларация №1.xml").toUtf8()));
    EXPECT_EQ(ledger.find(path)->path, path);
}

} // namespace
