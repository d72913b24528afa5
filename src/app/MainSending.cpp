#include "MainUnit.h"

#include "platform/Log.h"

// The sending workflow is built by the submission subsystem; until then a file is left
// where it is (never lost) and the attempt is logged.
void TVorlentForm::sendDocumentFile(const QString &fileName, bool autoMode)
{
    Q_UNUSED(autoMode);
    writeLog(QStringLiteral("sendDocumentFile: not available yet: ") + fileName);
}

void TVorlentForm::cxNewDocButtonClick()
{
}
