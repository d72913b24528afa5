#pragma once
#include <QString>

// What the setting AutoMode decides about the boxes and questions of the window, in one place.
// AutoMode 2 is the automatic mode: the main window's boxes are not shown (the workflows' success
// notices and result-code messages among them), and a file of the outbox goes without the sending
// dialog when the dialog would let it go. Boxes and questions that the core asks through its
// prompts directly are shown in every mode.
namespace AutoModeRules {

constexpr int automatic = 2;

// Whether a box of the main window's displayMessage / displayErrorMessage is shown: never for an
// empty text, never in automatic mode.
bool showsWindowMessage(int autoMode, const QString &text);

// Whether a sending tells the user of a failure in a box: not while it runs by itself.
bool reportsSendingFailure(bool automaticSending);

// Whether the sending dialog is shown: always to the user, to an automatic sending only when the
// document cannot go as it is (its "Отправить" would be disabled).
bool asksForSendingChoice(bool automaticSending, bool canSend);

} // namespace AutoModeRules
