#pragma once
#include "server/MessageTemplates.h"

#include <QDialog>

class QLabel;
class QPushButton;

// One server template shown alone; its header, when it has one, is the caption.
class SimpleMessageViewer : public QDialog
{
    Q_OBJECT
public:
    SimpleMessageViewer(QWidget *owner, const MessageTemplate &messageTemplate);

private:
    // The widgets carry their member names as object names.
    QLabel *m_messageLabel;
    QPushButton *m_closeButton;
};

// Shows template msgCode modally and destroys the window when it closes.
void showSimpleMessage(QWidget *owner, const MessageTemplates &templates, int msgCode);
