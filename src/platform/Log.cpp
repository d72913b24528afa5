/*
 * The log path and the on-switch are file-level state set through Log. writeLog opens the file in
 * append mode for each line and stamps it with the system locale's short date and long time. It
 * throws on failure, and writeLogOfFailure swallows that.
 */
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <stdexcept>

namespace {
QString logPath;
bool logEnabled = false;
} // namespace

void Log::setPath(const QString &path) { logPath = path; }
QString Log::path() { return logPath; }
void Log::setEnabled(bool on) { logEnabled = on; }
bool Log::enabled() { return logEnabled; }

void writeLog(const QString &message)
{
    // With logging off or no path set, nothing is opened and nothing can throw.
    if (!logEnabled || logPath.isEmpty())
        return;
    QFile f(logPath);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Не удалось открыть журнал %1: %2")
                                     .arg(logPath, f.errorString())
                                     .toStdString());
    const QLocale loc = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = loc.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + loc.toString(now.time(), QLocale::LongFormat) + QStringLiteral("  ") + message + QLatin1Char('\n');
    if (f.write(line.toUtf8()) < 0)
        throw std::runtime_error(f.errorString().toStdString());
}

void writeLogOfFailure(const QString &message) noexcept
{
    try {
        writeLog(message);
    } catch (...) { // the boundary of the failure path: nothing may leave it
    }
}
