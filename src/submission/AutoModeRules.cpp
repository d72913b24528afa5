/*
 * Answers the window's questions about message boxes and the sending dialog from the AutoMode
 * value and the sending's own flags.
 */
#include "AutoModeRules.h"

namespace AutoModeRules {

bool showsWindowMessage(int autoMode, const QString &text)
{
    return autoMode != automatic && !text.isEmpty();
}

bool reportsSendingFailure(bool automaticSending)
{
    return !automaticSending;
}

bool asksForSendingChoice(bool automaticSending, bool canSend)
{
    return !automaticSending || !canSend;
}

} // namespace AutoModeRules
