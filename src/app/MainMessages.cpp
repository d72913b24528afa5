#include "MainUnit.h"

// Server messages are read and shown by the messages subsystem once it exists;
// until then a login shows none.
void TVorlentForm::ShowMessages(QWidget *owner, int typeFilter)
{
    Q_UNUSED(owner);
    Q_UNUSED(typeFilter);
}
