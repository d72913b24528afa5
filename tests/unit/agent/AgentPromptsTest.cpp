/*
 * Checks AgentPrompts, which answers the workflow's questions and shows its messages without a
 * user by writing JSON lines through AgentOutput. Each case gets its own pair of temporary files
 * for output and errors. events reads back everything that was written to output, and takeErrors
 * returns what was counted as an error. For each question the test checks the answer returned, the
 * single "answer" event and whether a refusal was recorded. For each message icon it checks the
 * "message" event and whether the text became an error.
 */
#include "agent/AgentOutput.h"
#include "agent/AgentPrompts.h"
#include "document/Document.h"
#include "submission/SendingChoice.h"
#include "submission/SendingWorkflow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <gtest/gtest.h>

namespace {

// A deleter for std::unique_ptr, so each std::tmpfile is closed, and with it removed, when the
// case's scope ends.
struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Everything written to f, one JSON object a line.
QList<QJsonObject> events(std::FILE *f)
{
    // Flush and rewind first, so reading starts at the first line the output wrote, not at the
    // current write position.
    std::fflush(f);
    std::rewind(f);
    QList<QJsonObject> read;
    char line[4096];
    while (std::fgets(line, sizeof line, f))
        read << QJsonDocument::fromJson(QByteArray(line)).object();
    return read;
}

// The agent answers every question at once by its fixed rule, and writes the answer out.
TEST(AgentPromptsTest, AnswersEachQuestionByItsRule)
{
    // The expected behaviour for each question: whether corrections are allowed, the answer
    // expected and whether a refusal must be reported as an error.
    const struct {
        const char *what;
        QString question;
        bool correctionAllowed;
        bool yes;
        bool refusalTold;
    } cases[] = {
        {"signing", Document::signQuestion, false, true, false},
        {"the office", SendingChoice::officeQuestion, false, true, false},
        {"a correction with --correct", SendingWorkflow::correctionQuestion, true, true, false},
        {"a correction without --correct", SendingWorkflow::correctionQuestion, false, false, true},
        {"anything else", QStringLiteral("Подтвердите повторную отправку ЭПИ на тот же самый РПТО"), true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh files for every case, so the events and errors read back belong to this question
        // only.
        const File out(std::tmpfile()), err(std::tmpfile());
        ASSERT_TRUE(out && err);
        AgentOutput output(out.get(), err.get());
        AgentPrompts prompts(output);
        prompts.setCorrectionAllowed(c.correctionAllowed);
        EXPECT_EQ(prompts.ask(c.question), c.yes);
        const QList<QJsonObject> said = events(out.get());
        ASSERT_EQ(said.size(), 1);
        EXPECT_EQ(said[0][QStringLiteral("event")].toString(), QStringLiteral("answer"));
        EXPECT_EQ(said[0][QStringLiteral("question")].toString(), c.question);
        EXPECT_EQ(said[0][QStringLiteral("answer")].toString(), c.yes ? QStringLiteral("yes") : QStringLiteral("no"));
        // Every answer, yes or no, carries a non-empty reason.
        EXPECT_FALSE(said[0][QStringLiteral("reason")].toString().isEmpty());
        // Only a correction refused for lack of "--correct" is counted as an error. An unknown
        // question is answered no without one, even when corrections are allowed.
        EXPECT_EQ(!output.takeErrors().isEmpty(), c.refusalTold);
    }
}

// A message is written out; an error message is also one of the sending's errors.
TEST(AgentPromptsTest, MessagesAreWrittenAndErrorsCounted)
{
    // One case per icon. Only Error is expected to add the message text to the errors.
    const struct {
        UserPrompts::Icon icon;
        bool error;
    } cases[] = {
        {UserPrompts::Icon::None, false},
        {UserPrompts::Icon::Information, false},
        {UserPrompts::Icon::Warning, false},
        {UserPrompts::Icon::Error, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.icon));
        const File out(std::tmpfile()), err(std::tmpfile());
        ASSERT_TRUE(out && err);
        AgentOutput output(out.get(), err.get());
        AgentPrompts prompts(output);
        prompts.tell(QStringLiteral("Документ передан успешно."), c.icon);
        const QList<QJsonObject> said = events(out.get());
        ASSERT_EQ(said.size(), 1);
        EXPECT_EQ(said[0][QStringLiteral("event")].toString(), QStringLiteral("message"));
        EXPECT_EQ(said[0][QStringLiteral("caption")].toString(), QStringLiteral("Vorlent"));
        EXPECT_EQ(said[0][QStringLiteral("text")].toString(), QStringLiteral("Документ передан успешно."));
        EXPECT_EQ(output.takeErrors(), c.error ? QStringList {"Документ передан успешно."} : QStringList {});
        // A message leaves no prompt under the application caption marked as showing.
        EXPECT_FALSE(prompts.isShowing(UserPrompts::caption));
    }
}

} // namespace
