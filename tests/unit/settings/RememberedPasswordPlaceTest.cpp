// Where the remembered password is kept: the desktop keyring when it takes it, else the
// settings file's scrambled form.
#include "settings/AppSettings.h"
#include "settings/Keyring.h"
#include "settings/RememberedPassword.h"
#include "platform/IniFile.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray key = "machine-1";

// A keyring in memory that takes passwords or refuses them.
class MemoryKeyring : public PasswordKeeper
{
public:
    explicit MemoryKeyring(bool takes) : takes(takes) {}
    std::optional<QString> read(const QString &k) override
    {
        return entries.contains(k) ? std::optional<QString>(entries.value(k)) : std::nullopt;
    }
    bool write(const QString &k, const QString &password) override
    {
        if (takes)
            entries.insert(k, password);
        return takes;
    }
    void remove(const QString &k) override { entries.remove(k); }

    bool takes;
    QMap<QString, QString> entries;
};

class RememberedPasswordPlace : public ::testing::Test
{
protected:
    SessionAtClose remembered(const QString &user, const QString &password) const
    {
        SessionAtClose s;
        s.remembered = true;
        s.userName = user;
        s.password = password;
        return s;
    }
    // Closes a session into the file and starts again: the password the login dialog gets.
    QString closeAndRestart(const SessionAtClose &session, PasswordKeeper *keyring)
    {
        IniFile ini(path);
        writeSettingsAtClose(ini, session, key, keyring);
        EXPECT_TRUE(ini.save());
        settings = AppSettings();
        settings.read(IniFile(path), key);
        return rememberedPassword(settings, path, key, keyring);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("vorlent.INI"));
    AppSettings settings;
};

TEST_F(RememberedPasswordPlace, KeyringThatTakesThePasswordKeepsItOutOfTheFile)
{
    MemoryKeyring keyring(true);
    EXPECT_EQ(closeAndRestart(remembered("demo", "Пароль"), &keyring), QStringLiteral("Пароль"));
    EXPECT_EQ(settings.userName, QStringLiteral("demo"));
    EXPECT_EQ(settings.userPass, QString());
    EXPECT_EQ(keyring.entries.value(keyringKey(path, "demo")), QStringLiteral("Пароль"));

    // Another user remembered: the first one's entry goes.
    EXPECT_EQ(closeAndRestart(remembered("ivanov", "p2"), &keyring), QStringLiteral("p2"));
    EXPECT_EQ(keyring.entries.keys(), QStringList {keyringKey(path, "ivanov")});

    // Not remembered any more: nothing is left anywhere.
    SessionAtClose forgotten = remembered("ivanov", "p2");
    forgotten.remembered = false;
    EXPECT_EQ(closeAndRestart(forgotten, &keyring), QString());
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_EQ(settings.userPass, QString());
}

TEST_F(RememberedPasswordPlace, WithoutAKeyringThePasswordIsKeptScrambledInTheFile)
{
    MemoryKeyring refusing(false);
    for (PasswordKeeper *keyring : {static_cast<PasswordKeeper *>(&refusing), static_cast<PasswordKeeper *>(nullptr)}) {
        SCOPED_TRACE(keyring ? "keyring refuses" : "no keyring");
        EXPECT_EQ(closeAndRestart(remembered("demo", "Пароль"), keyring), QStringLiteral("Пароль"));
        EXPECT_EQ(settings.userPass.size(), 48);
        EXPECT_EQ(RememberedPassword::unscramble(settings.userPass, key), QStringLiteral("Пароль"));
    }
    // The file's form is read first, even where a keyring holds something for the user.
    MemoryKeyring stale(true);
    stale.entries.insert(keyringKey(path, "demo"), QStringLiteral("old"));
    EXPECT_EQ(rememberedPassword(settings, path, key, &stale), QStringLiteral("Пароль"));
}

// A program without a desktop session (a service, this test) reaches no keyring: it neither
// starts a bus nor waits for one, and keeps the settings-file form.
TEST_F(RememberedPasswordPlace, DesktopKeyringWithoutASessionBusFallsBackToTheFile)
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    DesktopKeyring keyring;
    EXPECT_FALSE(keyring.write(QStringLiteral("k"), QStringLiteral("p")));
    EXPECT_EQ(keyring.read(QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(closeAndRestart(remembered("demo", "Пароль"), &keyring), QStringLiteral("Пароль"));
    EXPECT_EQ(settings.userPass.size(), 48);
    if (!bus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

} // namespace
