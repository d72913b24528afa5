/*
 * Small rules read from the server's setup: a plain text ordering of version strings, and a set of
 * statuses 0..255 that is parsed from a comma list and queried by number.
 */
#include "SetupRules.h"

#include <QStringList>

bool versionSortsBefore(const QString &version, const QString &other)
{
    return QString::compare(version, other, Qt::CaseSensitive) < 0;
}

std::bitset<256> parseCorrStatus(const QString &text)
{
    std::bitset<256> set;
    for (const QString &piece : text.split(u',')) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        // Pieces that fail toInt or fall outside 0..255 are dropped without error, so "a,,7" gives
        // {7}.
        if (ok && n >= 0 && n <= 255)
            set.set(size_t(n));
    }
    return set;
}

bool corrStatusContains(const std::bitset<256> &set, int status)
{
    return status >= 0 && status <= 255 && set.test(size_t(status));
}
