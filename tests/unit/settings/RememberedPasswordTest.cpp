/*
 * Checks the scrambled settings-file form of a remembered password. For each tested password,
 * scramble yields 48 uppercase hex digits, and unscramble with the same key gives the password
 * back, also from lower-case digits. Another key, a changed digit, a wrong length or non-hex text
 * restores an empty string.
 */
#include "settings/RememberedPassword.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(RememberedPassword, RoundTripsOnTheSameMachineAndAlwaysHas48Digits)
{
    const QByteArray key = "b1946ac92492d2347c6235b4d2611184";
    const QRegularExpression hex48(QStringLiteral("^[0-9A-F]{48}$"));
    const QString passwords[] = {QStringLiteral("demo"), QStringLiteral("Пароль1"), QStringLiteral("x"),
                                 QString(23, QLatin1Char('z')), QStringLiteral("p@ss w=rd;[]")};
    for (const QString &p : passwords) {
        const QString stored = RememberedPassword::scramble(p, key);
        EXPECT_TRUE(hex48.match(stored).hasMatch()) << stored.toStdString();
        EXPECT_EQ(RememberedPassword::unscramble(stored, key), p);
        EXPECT_EQ(RememberedPassword::unscramble(stored.toLower(), key), p);
    }
}

TEST(RememberedPassword, AnotherMachineKeyRestoresNothing)
{
    const QString stored = RememberedPassword::scramble(QStringLiteral("secret"), "machine-a");
    EXPECT_EQ(RememberedPassword::unscramble(stored, "machine-b"), QString());
    EXPECT_EQ(RememberedPassword::unscramble(stored, "0"), QString());
}

TEST(RememberedPassword, LengthDoesNotShowAndOverlongOrDamagedValuesRestoreNothing)
{
    const QByteArray key = "k";
    EXPECT_EQ(RememberedPassword::scramble(QStringLiteral("a"), key).size(),
              RememberedPassword::scramble(QString(40, QLatin1Char('a')), key).size());
    // A 24-character password scrambles but restores as empty, so 23 characters, as tested above,
    // is the longest length shown to round-trip.
    EXPECT_EQ(RememberedPassword::unscramble(RememberedPassword::scramble(QString(24, QLatin1Char('a')), key), key),
              QString());
    QString stored = RememberedPassword::scramble(QStringLiteral("secret"), key);
    // Flipping the digit at index 10 between 0 and 1 must make the value unrestorable, not turn it
    // into a different password.
    stored[10] = stored[10] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(RememberedPassword::unscramble(stored, key), QString());
    EXPECT_EQ(RememberedPassword::unscramble(QStringLiteral("ABC"), key), QString());
    EXPECT_EQ(RememberedPassword::unscramble(QString(48, QLatin1Char('G')), key), QString());
}
