#include "document/SigningOutput.h"

#include <gtest/gtest.h>

namespace {

TEST(SigningOutputTest, StoredFormHasBomAndCrLfAfterEveryLine)
{
    struct Case {
        QString text;
        QByteArray stored;
    } cases[] = {
        {"<a>\n<b/>\n</a>", "\xEF\xBB\xBF<a>\r\n<b/>\r\n</a>\r\n"},
        {"<a>\r\n<b/>\r\n</a>\r\n", "\xEF\xBB\xBF<a>\r\n<b/>\r\n</a>\r\n"},
        {"x\ry\n\nz", "\xEF\xBB\xBFx\r\ny\r\n\r\nz\r\n"},
        {"Ж", "\xEF\xBB\xBF\xD0\x96\r\n"},
        {"", "\xEF\xBB\xBF"},
        {"\n", "\xEF\xBB\xBF\r\n"},
        {"a\r", "\xEF\xBB\xBF" "a\r\n"},
        {"\r\r\n\n\r", "\xEF\xBB\xBF\r\n\r\n\r\n\r\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SigningOutput::storedForm(SigningOutput::textLines(c.text)), c.stored) << c.text.toStdString();
        EXPECT_EQ(SigningOutput::storedForm(c.text.toUtf8()), c.stored) << c.text.toStdString();
    }
}

} // namespace
