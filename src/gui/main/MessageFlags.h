#pragma once
#include "platform/UserPrompts.h"

// Icon flags of displayMessage, with the values the Windows message box gives them.
namespace MessageFlags {
constexpr int iconError = 0x10;
constexpr int iconQuestion = 0x20;
constexpr int iconWarning = 0x30;
constexpr int iconInformation = 0x40;

inline UserPrompts::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
    case iconError: return UserPrompts::Icon::Error;
    case iconQuestion: return UserPrompts::Icon::Question;
    case iconWarning: return UserPrompts::Icon::Warning;
    case iconInformation: return UserPrompts::Icon::Information;
    default: return UserPrompts::Icon::None;
    }
}
// The flags of a core's icon (none but the information icon is passed on).
inline int flagsOf(UserPrompts::Icon icon)
{
    return icon == UserPrompts::Icon::Information ? iconInformation : 0;
}
} // namespace MessageFlags
