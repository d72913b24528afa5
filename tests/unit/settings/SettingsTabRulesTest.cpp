/*
 * Table-driven checks of two settings-tab rules: when the change-password button is enabled, and
 * which update page the version pane opens.
 */
#include "settings/SettingsTabRules.h"

#include <gtest/gtest.h>

namespace {

struct PasswordCase {
    const char *what;
    const char *old, *newPass, *confirmation;
    bool enabled;
};

// Every case is checked against the stored password demo. The current entry must match it exactly,
// with letter case and blanks counting. The new password needs six characters and must equal its
// confirmation, and six Cyrillic letters count as six.
const PasswordCase passwordCases[] = {
    {"six characters twice after the right password", "demo", "abcdef", "abcdef", true},
    {"five characters", "demo", "abcde", "abcde", false},
    {"six Cyrillic characters", "demo", "пароль", "пароль", true},
    {"confirmation differs", "demo", "abcdef", "abcdeg", false},
    {"wrong current password", "dem0", "abcdef", "abcdef", false},
    {"current password in other letter case", "DEMO", "abcdef", "abcdef", false},
    {"current password with a trailing blank", "demo ", "abcdef", "abcdef", false},
    {"nothing typed", "", "", "", false},
};

TEST(SettingsTabRules, ChangePasswordIsEnabledOnlyAfterTheCurrentPasswordAndSixCharactersTwice)
{
    for (const PasswordCase &c : passwordCases)
        EXPECT_EQ(SettingsTabRules::canChangePassword(QStringLiteral("demo"), QString::fromUtf8(c.old),
                                                      QString::fromUtf8(c.newPass), QString::fromUtf8(c.confirmation)),
                  c.enabled)
            << c.what;
}

TEST(SettingsTabRules, TheVersionPaneOpensTheUpdatePageOnlyWhenAnUpdateIsOffered)
{
    const QString url = QStringLiteral("https://zotra.example.org/vorlent/update.html");
    EXPECT_EQ(SettingsTabRules::updatePageToOpen(true, url), url);
    // updatePageToOpen gives a result that tests as false, meaning no page, when no update is
    // offered or when the URL is empty, even if an update is offered.
    EXPECT_FALSE(SettingsTabRules::updatePageToOpen(false, url));
    EXPECT_FALSE(SettingsTabRules::updatePageToOpen(true, QString()));
}

} // namespace
