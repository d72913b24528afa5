/*
 * Pure decisions of the settings tab, kept apart from its widgets so they can be checked without a
 * window.
 */
#include "SettingsTabRules.h"

namespace SettingsTabRules {

bool canChangePassword(const QString &currentPassword, const QString &oldPass, const QString &newPass,
                       const QString &confirmation)
{
    return oldPass == currentPassword && newPass == confirmation && newPass.size() >= passwordMinLength;
}

std::optional<QString> updatePageToOpen(bool isUpdateAvailable, const QString &updateURL)
{
    // No update offered, or an offered one without an address, opens nothing.
    if (!isUpdateAvailable || updateURL.isEmpty())
        return std::nullopt;
    return updateURL;
}

} // namespace SettingsTabRules
