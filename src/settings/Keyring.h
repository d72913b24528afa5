#pragma once
#include <QString>
#include <optional>

// A place for the remembered password other than the settings file.
class PasswordKeeper
{
public:
    virtual ~PasswordKeeper() = default;
    // The password kept under key; none when there is none or the keeper cannot be reached.
    virtual std::optional<QString> read(const QString &key) = 0;
    // False when the password could not be kept (the caller then keeps it in the file).
    virtual bool write(const QString &key, const QString &password) = 0;
    virtual void remove(const QString &key) = 0;
};

// The desktop keyring (Secret Service) through QtKeychain. It is tried only where a session
// bus is there to reach one ($DBUS_SESSION_BUS_ADDRESS), so that a program without a desktop
// session (a service, a build machine) never starts a bus of its own or waits for one. No
// service on the bus, a keyring that stays locked, or no answer within the time-out all read
// as "not kept here". Never falls back to a file of its own.
class DesktopKeyring : public PasswordKeeper
{
public:
    static constexpr int timeoutMs = 10000;

    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &password) override;
    void remove(const QString &key) override;
};
