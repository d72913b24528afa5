/*
 * Shows the offices of a RouteChoice in a combo box and keeps the combo and the send button in
 * step with it. The choice holds the selection; the dialog only reflects it. Each index change
 * goes to the choice first, and the combo is then set back to whatever office the choice kept.
 * choose runs the dialog modally on the stack, so the choice must outlive that call.
 */
#include "SelectRouteDialog.h"

#include "submission/RouteChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SelectRouteDialog::SelectRouteDialog(QWidget *owner, RouteChoice &choice) : QDialog(owner), m_choice(choice)
{
    setWindowTitle(QStringLiteral("Выбор РПТО"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    m_officeCombo = new QComboBox(this);
    m_officeCombo->setObjectName(QStringLiteral("officeCombo"));
    m_officeCombo->setEditable(false);
    m_officeCombo->addItems(choice.officeLabels());
    m_officeCombo->setCurrentIndex(-1); // nothing is preselected
    m_sendButton = new QPushButton(QStringLiteral("Отправить"), this);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    // Stays disabled until the choice reports canSend; onOfficeChanged is the only place that
    // updates it.
    m_sendButton->setEnabled(false);
    m_sendButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_officeCombo, &QComboBox::currentIndexChanged, this, &SelectRouteDialog::onOfficeChanged);
    connect(m_sendButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Пункт таможенного оформления"), this));
    layout->addWidget(m_officeCombo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

bool SelectRouteDialog::choose(QWidget *owner, RouteChoice &choice)
{
    SelectRouteDialog dialog(owner, choice);
    return dialog.exec() == QDialog::Accepted;
}

void SelectRouteDialog::onOfficeChanged(int index)
{
    m_choice.selectOffice(index);
    // The choice may keep a different office from the one picked, so the combo is made to agree
    // with it.
    if (m_officeCombo->currentIndex() != m_choice.selectedOffice()) {
        // A declined confirmation leaves no office chosen.
        const QSignalBlocker quiet(m_officeCombo);
        // Blocked so that this correction does not re-enter onOfficeChanged and call selectOffice
        // a second time.
        m_officeCombo->setCurrentIndex(m_choice.selectedOffice());
    }
    m_sendButton->setEnabled(m_choice.canSend());
}
