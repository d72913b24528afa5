/*
 * Checks the plain rules behind the server setup: version ordering, parsing of the CorrStatus
 * list, and the session's identity fields.
 */
#include "server/Session.h"
#include "server/SetupRules.h"
#include "platform/Version.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupRules, VersionsCompareAsPlainTexts)
{
    struct {
        const char *version, *other;
        bool before;
    } cases[] = {
        {"3.1.10", "3.1.9", true}, // ordinal, not numeric
        {"3.1.9", "3.1.10", false},
        {"3.1.10", "3.1.10", false},
        {"3.1.10", "3.1.11", true},
        {"3.1.10", "3.1.0", false},
        {"3.1.10", "3.2", true},
        {"3.1.10", "3.1.10a", true},
        {"", "3.1.0", true},
        {"3.1.10", "", false},
    };
    // Versions compare as texts character by character, so "3.1.10" sorts before "3.1.9" because
    // '1' precedes '9', and the empty version sorts before "3.1.0".
    for (const auto &c : cases)
        EXPECT_EQ(versionSortsBefore(QString::fromLatin1(c.version), QString::fromLatin1(c.other)), c.before)
            << c.version << " vs " << c.other;
}

TEST(SetupRules, CorrStatusTakesOnlyIntegersFrom0To255)
{
    struct {
        const char *text;
        std::vector<int> members;
    } cases[] = {
        {"3,5,x,300,8", {3, 5, 8}},
        {"1,3,5,6,28", {1, 3, 5, 6, 28}},
        {"", {}},
        {"0,255,256,-1", {0, 255}},
        {" 7 ,,9", {7, 9}},
        {"3.5,4", {4}},
    };
    for (const auto &c : cases) {
        // Only whole numbers from 0 to 255 join the set, and blanks around them are allowed. Empty
        // items, letters, decimals and out-of-range values are dropped without error.
        const auto set = parseCorrStatus(QString::fromLatin1(c.text));
        EXPECT_EQ(set.count(), c.members.size()) << c.text;
        for (int m : c.members)
            EXPECT_TRUE(corrStatusContains(set, m)) << c.text << " " << m;
    }
    // 256 and -1 test false even against a set that holds 255.
    const auto all = parseCorrStatus(QStringLiteral("255"));
    EXPECT_FALSE(corrStatusContains(all, 256));
    EXPECT_FALSE(corrStatusContains(all, -1));
}

} // namespace

namespace {

TEST(SessionIdentity, WindowsUserNameIsLoginInUpperCase)
{
    // USER is saved and put back so later tests see the real login.
    const QByteArray saved = qgetenv("USER");
    Session session;
    // systemUserName upper-cases the login, Cyrillic letters included.
    for (const auto &[login, expected] : {std::pair {"ivanov", "IVANOV"}, {"иванов_ю", "ИВАНОВ_Ю"}}) {
        qputenv("USER", QByteArray(login));
        EXPECT_EQ(session.systemUserName(), QString::fromUtf8(expected));
    }
    qputenv("USER", saved);
    EXPECT_EQ(session.version, vorlentVersion);
    EXPECT_FALSE(session.adapterAddress.isEmpty());
}

} // namespace
