#include "gui/common/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(SystemClipboard, HoldsTheCyrillicTextAsUnicode)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    SystemClipboard clipboard;
    clipboard.setText(QStringLiteral("Рег. номер 06650/050321/0001234"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Рег. номер 06650/050321/0001234"));
}

} // namespace
