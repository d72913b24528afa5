#include "Keyring.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

const QString service = QStringLiteral("Vorlent");

bool sessionBusPresent()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// Runs a job to its end (or the time-out); true when it succeeded.
bool finish(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(DesktopKeyring::timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!done)
        loop.exec();
    return done && job.error() == QKeychain::NoError;
}

} // namespace

std::optional<QString> DesktopKeyring::read(const QString &key)
{
    if (!sessionBusPresent())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    if (!finish(job))
        return std::nullopt;
    return job.textData();
}

bool DesktopKeyring::write(const QString &key, const QString &password)
{
    if (!sessionBusPresent())
        return false;
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(password);
    return finish(job);
}

void DesktopKeyring::remove(const QString &key)
{
    if (!sessionBusPresent())
        return;
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    finish(job);
}
