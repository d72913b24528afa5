/*
 * Checks the value helpers: getDocInt and getDocDate read the text at a path and convert it, or
 * give the caller's default, and textBefore and textAfter split a string. Each conversion case
 * wraps its text in a small document and reads it back by path.
 */
#include "DocumentTestSupport.h"
#include "document/NodePath.h"
#include "document/TextValues.h"

#include <gtest/gtest.h>

namespace {

// The cases show that surrounding spaces are trimmed and a leading sign is accepted. Values
// outside the 32-bit range, trailing letters, exponents, a lone sign, inner spaces and non-ASCII
// digits all give the default.
TEST(DocInt, ConvertsSigned32BitDecimalOrGivesTheDefault)
{
    struct Case {
        const char *text;
        qint32 expected;
    } cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"-5", -5},
        {"+3", 3},
        {"2147483647", 2147483647},
        {"-2147483648", qint32(-2147483647 - 1)},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"", -1},
        {"12a", -1},
        {"1e3", -1},
        {"-", -1},
        {"1 2", -1},
        {"١٢", -1},
    };
    // The default -1 never equals a valid expected value in the table except where the case
    // expects failure.
    for (const Case &c : cases) {
        const XmlDocument doc = parseXml(QByteArray("<r><n>") + c.text + "</n></r>");
        EXPECT_EQ(getDocInt(doc, QStringLiteral("n"), -1), c.expected) << c.text;
    }
    // A missing node gives the caller's default, here 9.
    EXPECT_EQ(getDocInt(parseXml("<r/>"), QStringLiteral("n"), 9), 9);
}

// In the patterns, dd, mm, yy and yyyy stand for date parts and hh, nn and ss for time parts. The
// cases show that a time zone suffix is ignored rather than applied, and fractional seconds are
// dropped. Impossible dates, an hour of 25, other layouts and unpadded fields give the default.
TEST(DocDate, FormatsXmlSchemaDatesWithThePattern)
{
    struct Case {
        const char *text;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"2021-03-05", "ddmmyy", "050321"},
        {"2021-03-05Z", "ddmmyy", "050321"},
        {"2021-03-05+03:00", "dd.mm.yyyy", "05.03.2021"},
        {"2021-03-05T14:07:09", "dd.mm.yyyy hh:nn:ss", "05.03.2021 14:07:09"},
        {"2021-03-05T14:07:09.250", "dd.mm.yyyy hh:nn:ss", "05.03.2021 14:07:09"},
        {"2021-03-05T23:30:00+03:00", "dd.mm.yyyy hh:nn:ss", "05.03.2021 23:30:00"}, // taken as written
        {"2021-03-05T23:30:00-11:00", "ddmmyy", "050321"},
        {"2021-03-05T14:07:09", "hh:mm", "14:07"}, // mm after hh is minutes
        {"2009-12-31", "yyyy/mm/dd", "2009/12/31"},
        {"2021-02-30", "ddmmyy", "default"},
        {"2021-13-01", "ddmmyy", "default"},
        {"2021-03-05T25:00:00", "ddmmyy", "default"},
        {"05.03.2021", "ddmmyy", "default"},
        {"2021-3-5", "ddmmyy", "default"},
        {"", "ddmmyy", "default"},
    };
    // For example, "2021-03-05" with "ddmmyy" gives "050321": day 05, month 03, last two digits of
    // the year 21.
    for (const Case &c : cases) {
        const XmlDocument doc = parseXml(QByteArray("<r><d>") + c.text + "</d></r>");
        EXPECT_EQ(getDocDate(doc, QStringLiteral("d"), QStringLiteral("default"), QString::fromUtf8(c.pattern)),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.pattern;
    }
    // A missing node gives the default, just as unparsable text does.
    EXPECT_EQ(getDocDate(parseXml("<r/>"), QStringLiteral("d"), QStringLiteral("default"), QStringLiteral("ddmmyy")),
              QStringLiteral("default"));
}

// Both helpers split at the first separator only; "a=b=c" gives "a" before and "b=c" after.
// Without a separator both return an empty string.
TEST(TextSplit, BeforeAndAfterTheFirstSeparator)
{
    EXPECT_EQ(textBefore(QStringLiteral("a=b=c"), QStringLiteral("=")), QStringLiteral("a"));
    EXPECT_EQ(textAfter(QStringLiteral("a=b=c"), QStringLiteral("=")), QStringLiteral("b=c"));
    EXPECT_EQ(textAfter(QStringLiteral("key::value"), QStringLiteral("::")), QStringLiteral("value"));
    EXPECT_EQ(textBefore(QStringLiteral("abc"), QStringLiteral("=")), QString());
    EXPECT_EQ(textAfter(QStringLiteral("abc"), QStringLiteral("=")), QString());
}

} // namespace
