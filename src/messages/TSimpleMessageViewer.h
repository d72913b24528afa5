#pragma once
#include "server/MessageTemplates.h"

#include <QDialog>

class QLabel;
class QPushButton;

// One server template shown alone; its header, when it has one, is the caption.
class TSimpleMessageViewer : public QDialog
{
    Q_OBJECT
public:
    TSimpleMessageViewer(QWidget *aOwner, const TMessageTemplate &messageTemplate);

    QLabel *msgText;
    QPushButton *btnClose;
};

// Shows template msgCode modally and destroys the window when it closes.
void ShowSimpleMessage(QWidget *aOwner, const TMessageTemplates &templates, int msgCode);
