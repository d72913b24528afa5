#pragma once
#include <QString>

// The folder path ending with a separator, so that a file name can be appended to it.
inline QString withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
