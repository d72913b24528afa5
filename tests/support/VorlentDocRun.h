#pragma once
// Running the built vorlent-doc as other software does, for the tests of its commands.
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

struct ToolRun {
    int exitCode;
    QString out, err;
};

inline ToolRun runVorlentDoc(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VORLENT_BINARY_DIR "/bin/vorlent-doc"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
