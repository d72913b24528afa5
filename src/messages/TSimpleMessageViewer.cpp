/*
 * Shows one message template in a fixed-size dialog: a centred, word-wrapped plain-text label and
 * a close button. ShowSimpleMessage looks the template up by code and runs the dialog modally on
 * the stack.
 */
#include "TSimpleMessageViewer.h"

#include "CentredButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSimpleMessageViewer::TSimpleMessageViewer(QWidget *aOwner, const TMessageTemplate &messageTemplate)
    : QDialog(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // An empty header falls back to a fixed caption.
    setWindowTitle(messageTemplate.headerText.isEmpty() ? QStringLiteral("Vorlent") : messageTemplate.headerText);
    setFixedSize(505, 254);

    msgText = new QLabel(messageTemplate.msgText, this);
    msgText->setFixedSize(486, 193);
    msgText->setFont(QFont(QStringLiteral("Tahoma"), 12));
    msgText->setAlignment(Qt::AlignCenter);
    msgText->setWordWrap(true);
    // Plain text, so any markup in the server's text is shown literally instead of being rendered.
    msgText->setTextFormat(Qt::PlainText);

    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(msgText, 0, Qt::AlignHCenter);
    layout->addLayout(centredButtonRow(btnClose));
}

void ShowSimpleMessage(QWidget *aOwner, const TMessageTemplates &templates, int msgCode)
{
    TSimpleMessageViewer viewer(aOwner, templates.getTemplate(msgCode));
    viewer.exec();
}
