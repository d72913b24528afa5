#pragma once
#include "ChildByName.h"
// A main window started against the run's private server and logged in through its own
// login dialog; its log goes to a file of the test. Shared by the window tests.
#include "settings/AppSettings.h"
#include "gui/login/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "RecordingPrompts.h"
#include "ZotraTestServer.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/MachineKey.h"

#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

class LoggedInMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Log::setPath(dir.filePath(QStringLiteral("vorlent.log")));
    }

    void TearDown() override
    {
        if (form)
            form->close();
        form.reset();
        Log::setEnabled(false);
    }

    // Writes the settings file (the run's server and extra [Setup] keys) and logs in.
    void login(const QString &name, const QString &pass, const QMap<QString, QString> &setup = {})
    {
        const ZotraConnectionSettings server = ZotraTestServer::clientSettings();
        const QString iniPath = dir.filePath(QStringLiteral("vorlent.INI"));
        IniFile ini(iniPath);
        writeServerSettings(ini, {server.host, server.port, server.database, server.account, server.accountPassword},
                            machineKey());
        ini.writeBool("Server", "RequireTLS", server.requireTls);
        ini.writeString("Server", "CAFile", server.caFile);
        for (auto it = setup.begin(); it != setup.end(); ++it)
            ini.writeString("Setup", it.key(), it.value());
        ASSERT_TRUE(ini.save());
        form = std::make_unique<MainWindow>(iniPath, prompts);
        QTimer::singleShot(0, [this, name, pass] {
            LoginDialog *dialog = form->loginForm();
            ASSERT_TRUE(dialog);
            dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
            dialog->findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(pass);
            if (!dialog->authorize())
                dialog->reject();
        });
        ASSERT_TRUE(form->startUp()) << prompts.texts().join('|').toStdString();
    }

    // A widget of the window by its object name; a failure when there is none.
    template <class T>
    T *child(const char *name) const
    {
        return ::child<T>(*form, name);
    }

    RecordingPrompts prompts;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};
