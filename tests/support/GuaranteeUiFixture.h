#pragma once
#include "ChildByName.h"
#include "GuaranteeDemoKeys.h"
#include "LocalTestDatabase.h"
#include "RecordingPrompts.h"

#include "server/SessionRecords.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

// The demo's local database and the settings that name it, for the guarantee windows.
class GuaranteeUiTest : public ::testing::Test
{
protected:
    GuaranteeUiTest()
    {
        file.nameIn(setup);
    }

    // Cyrillic cannot go through keyClicks: one key event per character.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void pressEnter(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); }

    RecordingPrompts prompts;
    LocalTestDatabase file {LocalTestDatabase::demoRows()};
    SetupInfo setup;
};
