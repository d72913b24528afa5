#pragma once
#include <QString>

// Login name of the process owner ($USER, else the passwd entry); empty when unknown.
QString currentUserLogin();

// First non-loopback interface with a hardware address as "AA-BB-CC-DD-EE-FF";
// "NOTDEFINED" when there is none.
QString getMacAddress();
