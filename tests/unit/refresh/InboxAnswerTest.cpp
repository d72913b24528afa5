/*
 * Drives takeInboxAnswer with fake fetch, stage and place callbacks to check how far a round
 * through the listed inbox notices may be acknowledged. Each case gives, per notice, what the
 * fetch returns and whether its file can be staged and placed. It then expects the acknowledgement
 * bound, the number of files written, whether the round completed and the ids fetched in order.
 */
#include "refresh/InboxReceiver.h"

#include <gtest/gtest.h>

namespace {

// One listed notice and what the server and the folder do with it.
struct Row {
    QString guid;
    NoticeFetch::Outcome fetched;
    bool writable;         // its file can be written aside
    bool placeable = true; // and then put in place
};

struct Case {
    const char *what;
    QList<Row> rows;
    int acknowledgeUpTo;
    int written;
    bool complete;
    QList<int> fetchedIds; // the file ids asked for, in order
};

// Takes the id back out of a staged name such as guid-57.xml: the text after the last '-' up to
// the first '.', here 57.
int fileIdOf(const QString &name)
{
    return name.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0).toInt();
}

TEST(InboxAnswerTest, AcknowledgesOnlyWhatWasWrittenOrDeliberatelySkipped)
{
    using O = NoticeFetch::Outcome;
    // A guid that cannot name a file is never fetched (id 2 is missing from 1, 3, 4) yet counts as
    // acknowledged, like a notice without a file. A transport or write failure ends the round with
    // complete false. A file staged but not placed cuts the acknowledgement back to just before
    // it: with A placed and B not, the bound is 1 even though C was fetched.
    const Case cases[] = {
        {"all written", {{"A", O::File, true}, {"B", O::File, true}}, 2, 2, true, {1, 2}},
        {"hostile name and no file are skipped",
         {{"A", O::File, true}, {"../x", O::File, true}, {"C", O::NoFile, true}, {"D", O::File, true}},
         4,
         2,
         true,
         {1, 3, 4}},
        {"transport failure ends the round", {{"A", O::File, true}, {"B", O::Failed, true}, {"C", O::File, true}}, 1, 1, false, {1, 2}},
        {"write failure ends the round", {{"A", O::File, false}, {"B", O::File, true}}, 0, 0, false, {1}},
        {"skipped before a failure", {{"..", O::File, true}, {"B", O::NoFile, true}, {"C", O::Failed, true}}, 2, 0, false, {2, 3}},
        {"write failure after writes", {{"A", O::File, true}, {"B", O::File, true}, {"C", O::File, false}}, 2, 2, false, {1, 2, 3}},
        {"a file not put in place ends the answer at it",
         {{"A", O::File, true}, {"B", O::File, true, false}, {"C", O::File, true}},
         1,
         1,
         false,
         {1, 2, 3}},
        {"skipped before a file not put in place",
         {{"A", O::File, true}, {"../x", O::File, true}, {"C", O::NoFile, true}, {"D", O::File, true, false}},
         3,
         1,
         false,
         {1, 3, 4}},
        {"nothing put in place", {{"A", O::File, true, false}, {"B", O::File, true}}, 0, 0, false, {1, 2}},
        {"nothing to put in place", {{"..", O::File, true}, {"B", O::NoFile, true}}, 2, 0, true, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<InboxFile> files;
        // Ids are the 1-based positions, so c.rows[fileId - 1] finds the row of any id.
        for (int i = 0; i < c.rows.size(); ++i)
            files.append({i + 1, c.rows[i].guid});
        QList<int> fetchedIds;
        QStringList staged;
        QStringList placed;
        int placings = 0;
        const InboxAnswer answer = takeInboxAnswer(
            files,
            [&](int fileId) {
                fetchedIds << fileId;
                return NoticeFetch {c.rows[fileId - 1].fetched, QByteArray("<n/>")};
            },
            [&](const QString &name, const QByteArray &) {
                if (!c.rows[fileIdOf(name) - 1].writable)
                    return false;
                staged << name;
                return true;
            },
            [&] {
                ++placings;
                for (const QString &name : staged) {
                    if (!c.rows[fileIdOf(name) - 1].placeable)
                        break;
                    placed << name;
                }
                return placed.size();
            });
        EXPECT_EQ(answer.acknowledgeUpTo, c.acknowledgeUpTo);
        EXPECT_EQ(answer.written, c.written);
        EXPECT_EQ(answer.complete, c.complete);
        EXPECT_EQ(fetchedIds, c.fetchedIds);
        EXPECT_EQ(placed.size(), c.written);
        // Files are put in place once, at the end, and only when there are any.
        EXPECT_EQ(placings, staged.isEmpty() ? 0 : 1);
    }
}

} // namespace
