// The settings file as the client reads it at start-up, and written back at close.
#include "FuzzInput.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"
#include "settings/RememberedPassword.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The same machine string goes to the read, the unscramble, the remembered-password lookup and
    // the write at close.
    const QByteArray machine = "fuzz-machine";
    IniFile ini(QStringLiteral("/nonexistent/fuzz.INI"), FuzzInput::bytes(data, size));
    AppSettings settings;
    settings.read(ini, machine);
    (void)RememberedPassword::unscramble(settings.userPass, machine);
    (void)rememberedPassword(settings, ini.path(), machine, nullptr);
    SessionAtClose session;
    // Taking remembered from the parity of the user name's length lets fuzzed input reach both
    // values.
    session.remembered = settings.userName.size() % 2;
    session.userName = settings.userName;
    session.password = settings.uvdInbox;
    session.saveStyles = true;
    writeSettingsAtClose(ini, session, machine);
    (void)ini.readString(settings.uvdOutbox, settings.documentsPath, {});
    return 0;
}
