#pragma once
#include <QString>

// The folder path ending with a separator, so that a file name can be appended to it.
inline QString withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The text after the last '/' or '\' of a path: a name the server gives proposes no folders.
inline QString lastPathComponent(const QString &path)
{
    return path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}
