/*
 * Passes the window's data module, the owner widget and the type filter on to the global
 * ShowMessages.
 */
#include "MainUnit.h"

#include "messages/ServerMessages.h"

void TVorlentForm::ShowMessages(QWidget *owner, int typeFilter)
{
    ::ShowMessages(dm(), owner, typeFilter);
}
