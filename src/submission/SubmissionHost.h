#pragma once
#include "platform/UserPrompts.h"

#include <QString>

// What every upload workflow needs of the main window: its message boxes and the refresh.
class SubmissionHost
{
public:
    virtual ~SubmissionHost() = default;
    // Message boxes captioned "Vorlent"; quiet where AutoModeRules says so.
    virtual void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog) = 0;
    virtual void displayErrorMessage(const QString &msg) = 0;
    virtual void refreshData(bool enforceRefresh) = 0;
};

// The user's message of a result code through the host; 0 and -99 are never shown.
void showResultError(SubmissionHost &host, int code, const QString &extra = QString());
