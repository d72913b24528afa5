#pragma once
#include <QString>

#include <optional>

// What the settings tab decides: when the password may be changed, what it says afterwards,
// and whether the version pane opens the update page.
namespace SettingsTabRules {

inline constexpr int passwordMaxLength = 32;
inline constexpr int officeMaxLength = 5;
inline constexpr int passwordMinLength = 6;

// "Сменить пароль" is enabled after the session's current password, typed exactly, and a new
// password of at least six characters typed twice.
bool canChangePassword(const QString &currentPassword, const QString &oldPass, const QString &newPass,
                       const QString &confirmation);

inline const QString passwordChanged = QStringLiteral("Пароль успешно изменен.");
inline const QString officesChanged = QStringLiteral("Параметры успешно изменены.");

// The address the version pane opens: only when an update is offered and its address is known.
std::optional<QString> updatePageToOpen(bool isUpdateAvailable, const QString &updateURL);

// The sample texts of the two row styles: the first colours the rows the user counts as 1, 3, 5 ...
inline const QString evenSampleText = QStringLiteral("Нечетные строки");
inline const QString oddSampleText = QStringLiteral("Четные строки");

} // namespace SettingsTabRules
