/*
 * Reads one line of standard input as a secret; only on a terminal is there a prompt, with echo
 * switched off around the read.
 */
#include "SecretInput.h"

#include <QByteArray>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// No value only at end of input with nothing read; an empty line is an empty value, and a trailing
// carriage return is dropped.
std::optional<QByteArray> readLine()
{
    QByteArray line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.append(char(c));
    if (c == EOF && line.isEmpty())
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

std::optional<QString> readSecret(const QString &prompt)
{
    if (!isatty(STDIN_FILENO)) {
        const std::optional<QByteArray> line = readLine();
        return line ? std::optional<QString>(QString::fromUtf8(*line)) : std::nullopt;
    }
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved {};
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
    const std::optional<QByteArray> line = readLine();
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Stands in for the Enter the terminal did not echo.
    std::fputs("\n", stderr);
    return line ? std::optional<QString>(QString::fromUtf8(*line)) : std::nullopt;
}
