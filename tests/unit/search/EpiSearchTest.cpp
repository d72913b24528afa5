/*
 * Tests the search for a document by its number, and the pure rules it relies on. A scripted
 * server stands in for the real calls. A recording host answers the number and save dialogs and
 * logs messages and timer calls, so each test can check the query sent, the name proposed, the
 * file written, the message shown and that the refresh timer is stopped and restarted. Each test
 * first sets the scripted rows, the typed number or the save path, then calls run once or more.
 */
#include "RecordingPrompts.h"
#include "RecordingTimer.h"
#include "ScriptedSearch.h"

#include "document/ZipArchive.h"
#include "search/EpiSearch.h"
#include "server/ZotraError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The main window as the search sees it; the dialogs are answered by the test.
class RecordingSearchHost : public EpiSearchHost
{
public:
    // Copies the timer log at the moment of asking, which lets a test prove the timer was already
    // stopped while the user typed.
    std::optional<QString> askNumber() override
    {
        timerWhileAsked = timer;
        return typed;
    }
    // An empty savePath, the default, acts as a cancelled save dialog.
    QString askSavePath(const QString &proposed) override
    {
        proposedNames << proposed;
        return savePath;
    }
    void displayMessage(const QString &msg, UserPrompts::Icon icon) override
    {
        messages << msg;
        icons << icon;
    }
    TickTimer &refreshTimer() override { return recordingTimer; }

    // A reset optional stands for a cancelled number dialog.
    std::optional<QString> typed = QStringLiteral("0000042");
    QString savePath;
    QStringList proposedNames, messages, timer, timerWhileAsked;
    QList<UserPrompts::Icon> icons;
    // Declared after timer because it writes into that list; members are built in order, so the
    // list must exist first.
    RecordingTimer recordingTimer {timer};
};

// Builds a found row whose file base is "PI-" plus the number, with a zip that holds one entry,
// pi.xml, containing the given XML.
EpiRow row(const QString &number, const QString &senderCode, const QByteArray &xml = "<ЭПИ/>")
{
    return {QStringLiteral("PI-") + number, number, QStringLiteral("ООО «Кельвер»"), senderCode,
            zipSingle(QStringLiteral("pi.xml"), xml)};
}

// Member order matters: session must exist before calls, and calls and host before search, which
// holds references to them.
class EpiSearchTest : public ::testing::Test
{
protected:
    RecordingPrompts prompts;
    Session session;
    ScriptedSearch calls {session};
    RecordingSearchHost host;
    EpiSearch search {calls, host};
    QTemporaryDir dir;
};

TEST(EpiSearchRulesTest, SevenCharactersOfAnyKindEnableTheSearch)
{
    struct Case {
        const char *typed;
        bool enabled;
    } cases[] = {{"", false}, {"123456", false}, {"1234567", true}, {"ABCDEFG", true}, {"   4567", true}, {"12345678", false}};
    for (const Case &c : cases)
        EXPECT_EQ(EpiSearchRules::canSearch(QString::fromUtf8(c.typed)), c.enabled) << c.typed;
    EXPECT_TRUE(EpiSearchRules::canSearch(QStringLiteral("АБВГДЕЖ")));
}

TEST(EpiSearchRulesTest, ProposedNameKeepsOnlyTheLastPartOfTheServersName)
{
    const struct {
        const char *base;
        const char *proposed;
    } cases[] = {{"PI-1", "PI-1_PI.xml"},
                 {"../docs/PI-2", "PI-2_PI.xml"},
                 {"/etc/PI-3", "PI-3_PI.xml"},
                 {"D:\\epi\\PI-4", "PI-4_PI.xml"},
                 {"epi/", "_PI.xml"}};
    for (const auto &c : cases) {
        EpiRow found = row(QStringLiteral("1"), QStringLiteral("BY000001"));
        found.fileBase = QString::fromUtf8(c.base);
        EXPECT_EQ(EpiSearchRules::proposedFileName(found), QString::fromUtf8(c.proposed)) << c.base;
    }
}

TEST(EpiSearchRulesTest, SixBranchCodesCarryALabelAndOthersNone)
{
    QStringList labels;
    // Codes BY000002 through BY000007 must each give a label of the form " (...)", and all six
    // labels must differ.
    for (int n = 2; n <= 7; ++n) {
        const QString label = EpiSearchRules::branchLabel(QStringLiteral("BY00000%1").arg(n));
        EXPECT_TRUE(label.startsWith(QStringLiteral(" (")) && label.endsWith(u')')) << label.toStdString();
        labels << label;
    }
    labels.removeDuplicates();
    EXPECT_EQ(labels.size(), 6);
    // Matching is exact: a lowercase prefix, another country prefix, an empty code or a number
    // outside 2–7 gives no label.
    for (const char *other : {"BY000001", "BY000008", "by000002", "", "RU000002"})
        EXPECT_EQ(EpiSearchRules::branchLabel(QString::fromLatin1(other)), QString()) << other;
    EXPECT_EQ(EpiSearchRules::senderText(row("1", "BY000009")), QStringLiteral("ООО «Кельвер»"));
    EXPECT_EQ(EpiSearchRules::senderText(row("1", "BY000003")),
              QStringLiteral("ООО «Кельвер»") + EpiSearchRules::branchLabel(QStringLiteral("BY000003")));
}

TEST_F(EpiSearchTest, FirstRowIsSavedAndItsSenderNamed)
{
    // Two rows are found, but only the first is proposed, saved and named in the message.
    calls.epiRows = {row("BY0000042", "BY000002", "<первый/>"), row("BY1000042", "BY000003", "<второй/>")};
    host.savePath = dir.filePath(QStringLiteral("found.xml"));
    search.run();
    EXPECT_EQ(calls.asked, QStringList {"getEpiNew 0000042"});
    EXPECT_EQ(host.proposedNames, QStringList {"PI-BY0000042_PI.xml"});
    QFile saved(host.savePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("<первый/>"));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0], QStringLiteral("Найден документ с УИНП: BY0000042\r\n\r\nФайл ЭПИ сохранен успешно\r\n\r\n"
                                               "Отправитель ЭПИ:\r\nООО «Кельвер»")
                                    + EpiSearchRules::branchLabel(QStringLiteral("BY000002")));
    EXPECT_EQ(host.icons, QList<UserPrompts::Icon> {UserPrompts::Icon::Information});
    // The timer stops before the number is asked and starts again once the search ends.
    EXPECT_EQ(host.timerWhileAsked, QStringList {"stop"});
    EXPECT_EQ(host.timer, (QStringList {"stop", "start"}));
}

TEST_F(EpiSearchTest, SavingOverwritesAnExistingFile)
{
    calls.epiRows = {row("BY0000042", "BY000011", "<новый/>")};
    host.savePath = dir.filePath(QStringLiteral("found.xml"));
    QFile old(host.savePath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Old content longer than the new file checks that saving truncates the file rather than
    // writing over its start.
    old.write("a much longer old content that must not survive");
    old.close();
    search.run();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("<новый/>"));
    // Code BY000011 has no branch label, so the message ends with the bare sender name.
    EXPECT_TRUE(host.messages[0].endsWith(QStringLiteral("Отправитель ЭПИ:\r\nООО «Кельвер»")));
}

TEST_F(EpiSearchTest, NothingFoundIsToldAndNothingOffered)
{
    // With no scripted rows the search finds nothing, so no save dialog is opened.
    search.run();
    EXPECT_EQ(host.messages, QStringList {"Не найдено ЭПИ по заданным критериям поиска"});
    EXPECT_TRUE(host.proposedNames.isEmpty());
    EXPECT_EQ(host.timer, (QStringList {"stop", "start"}));
}

TEST_F(EpiSearchTest, CancelledDialogsEndSilently)
{
    host.typed.reset();
    // A cancelled number means no server call is made, yet the timer is still stopped and
    // restarted.
    search.run();
    EXPECT_TRUE(calls.asked.isEmpty());

    host.typed = QStringLiteral("0000042");
    calls.epiRows = {row("BY0000042", "BY000002")};
    search.run(); // the save dialog cancelled
    EXPECT_EQ(host.proposedNames.size(), 1);
    EXPECT_TRUE(host.messages.isEmpty());
    // A cancelled save leaves no file in the directory and shows no message.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(host.timer, (QStringList {"stop", "start", "stop", "start"}));
}

TEST_F(EpiSearchTest, ServerErrorOrEmptyArchiveReachTheCallerAndTheTimerRestarts)
{
    calls.fails = [] { throw ZotraError(2013, QStringLiteral("Lost connection")); };
    // Server errors reach the caller unchanged, but the timer is restarted first.
    EXPECT_THROW(search.run(), ZotraError);
    EXPECT_EQ(host.timer, (QStringList {"stop", "start"}));

    calls.fails = nullptr;
    calls.epiRows = {{QStringLiteral("PI-1"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("BY000002"),
                      QByteArray("not an archive")}};
    host.savePath = dir.filePath(QStringLiteral("found.xml"));
    // Data that is not an archive makes run throw before anything is written.
    EXPECT_ANY_THROW(search.run());
    EXPECT_FALSE(QFile::exists(host.savePath)); // nothing half-written
    EXPECT_TRUE(host.messages.isEmpty());
}

} // namespace
