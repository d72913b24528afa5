/*
 * Checks how AgentOptions::parse maps an argument list onto a command and its options, and that it
 * reports any usage error instead of guessing. One table of inputs covers every kind of mistake;
 * each must leave a non-empty error text.
 */
#include "agent/AgentOptions.h"

#include <gtest/gtest.h>

namespace {

// Fixes the fallback settings path, so that a parse without "-i" can be seen to return
// "/default.INI".
AgentOptions parse(const QStringList &arguments, QString *error)
{
    return AgentOptions::parse(arguments, QStringLiteral("/default.INI"), error);
}

} // namespace

TEST(AgentOptionsTest, CommandsTakeTheirOptions)
{
    QString error;
    AgentOptions o = parse({"-i", "/x.INI", "send", "doc.xml", "--office", "06611", "--correct"}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(o.command, AgentOptions::Command::Send);
    EXPECT_EQ(o.settingsPath, "/x.INI");
    EXPECT_EQ(o.file, "doc.xml");
    EXPECT_EQ(o.office, "06611");
    EXPECT_TRUE(o.correct);

    // With no "-i" the settings path is the default, and "--page 3" is read as the number 3.
    o = parse({"list", "--archive", "--search", "ИСХ-1", "--page", "3", "--json"}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(o.command, AgentOptions::Command::List);
    EXPECT_EQ(o.settingsPath, "/default.INI");
    EXPECT_TRUE(o.archive && o.json);
    EXPECT_EQ(o.search, "ИСХ-1");
    EXPECT_EQ(o.page, 3);

    // A global option such as "--stdin" is accepted before the command, and the files command
    // takes its numeric request id as a positional argument.
    o = parse({"--stdin", "files", "42", "--out", "/tmp/x"}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(o.command, AgentOptions::Command::Files);
    EXPECT_TRUE(o.credentialsOnStdin);
    EXPECT_EQ(o.rqId, 42);
    EXPECT_EQ(o.outDir, "/tmp/x");

    o = parse({"run", "--refresh", "5"}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(o.command, AgentOptions::Command::Run);
    EXPECT_EQ(o.refreshPeriod, 5);
}

TEST(AgentOptionsTest, UsageErrorsAreNotGuessedAround)
{
    // Each entry breaks one rule. The cases are: no command, an unknown one, a missing or extra
    // file, an option without its value, an option that does not belong to the command, a zero
    // page or refresh period, "--page" together with "--all", a non-numeric id and an unknown
    // option.
    const QList<QStringList> wrong = {
        {},
        {"fly"},
        {"send"},
        {"send", "a.xml", "b.xml"},
        {"send", "a.xml", "--office"},
        {"send", "a.xml", "--page", "2"},
        {"run", "extra"},
        {"run", "--correct"},
        {"run", "--refresh", "0"},
        {"list", "--page", "0"},
        {"list", "--page", "2", "--all"},
        {"list", "--out", "/tmp"},
        {"files"},
        {"files", "abc"},
        {"files", "42", "--json"},
        {"list", "--colour"},
    };
    for (const QStringList &arguments : wrong) {
        QString error;
        parse(arguments, &error);
        // The joined arguments are printed with a failure, so it is clear which entry parsed
        // without an error.
        EXPECT_FALSE(error.isEmpty()) << arguments.join(' ').toStdString();
    }
}
