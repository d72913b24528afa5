/*
 * Checks that SystemClipboard writes to the application clipboard. It also checks the global hook:
 * copyToClipboard sends text to whatever Clipboard was installed, and does nothing when none is
 * installed.
 */
#include "gui/common/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(SystemClipboard, HoldsTheCyrillicTextAsUnicode)
{
    // Seeding "old" first proves that setText replaced the content rather than finding the same
    // text already there.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    SystemClipboard clipboard;
    clipboard.setText(QStringLiteral("Рег. номер 06650/050321/0001234"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Рег. номер 06650/050321/0001234"));
}

TEST(Clipboard, CopyGoesToTheInstalledClipboardWhole)
{
    struct Recorder : Clipboard {
        QStringList texts;
        void setText(const QString &text) override { texts.append(text); }
    } recorder;
    // Nothing is installed yet, so this text must not reach the recorder.
    copyToClipboard(QStringLiteral("без буфера")); // nothing installed: nothing happens
    Clipboard::install(&recorder);
    copyToClipboard(QStringLiteral("Рег. номер 06650/050321/0001234"));
    // Uninstalling before the recorder goes out of scope keeps later copies from reaching a
    // destroyed object.
    Clipboard::install(nullptr);
    EXPECT_EQ(recorder.texts, QStringList {QStringLiteral("Рег. номер 06650/050321/0001234")});
}

} // namespace
