#pragma once
#include <QString>
#include <exception>

// What the main window's files share: its caption and how an error reads in a box or the log.
namespace MainWindowText {
inline const QString caption = QStringLiteral("Vorlent");

inline QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}
} // namespace MainWindowText
