#pragma once
#include <QString>

// What the main window's files share: the caption of its boxes.
namespace MainWindowText {
inline const QString caption = QStringLiteral("Vorlent");
} // namespace MainWindowText
