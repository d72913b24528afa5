#include "Keyring.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace {

const QString service = QStringLiteral("Vorlent");

bool sessionBusPresent()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// Runs a job to its end (or the time-out); true when it succeeded. A job that times out is left
// to delete itself when its answer comes, so that a late answer never meets a freed job.
template <typename Job>
bool finish(Job *job, const std::function<void(Job &)> &take = {})
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(DesktopKeyring::timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec();
    if (!done) {
        job->setAutoDelete(true);
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (ok && take)
        take(*job);
    delete job;
    return ok;
}

} // namespace

std::optional<QString> DesktopKeyring::read(const QString &key)
{
    if (!sessionBusPresent())
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    QString password;
    if (!finish<QKeychain::ReadPasswordJob>(job, [&](QKeychain::ReadPasswordJob &j) { password = j.textData(); }))
        return std::nullopt;
    return password;
}

bool DesktopKeyring::write(const QString &key, const QString &password)
{
    if (!sessionBusPresent())
        return false;
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(password);
    return finish(job);
}

void DesktopKeyring::remove(const QString &key)
{
    if (!sessionBusPresent())
        return;
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    finish(job);
}
