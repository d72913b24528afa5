/*
 * Lets the user complete a SendingChoice for a new document: the office, the related declaration,
 * the carrier details and the delete-after-send flag. The choice holds all the state. The
 * constructor copies that state into the widgets once, and each user action is passed back to the
 * choice and followed by updateSendState, which reads canSend and lacksCarrierDetails again. Only
 * onSendClicked commits the checkbox and accepts. Cancel rejects without calling confirm.
 */
#include "SendDocumentDialog.h"

#include "SelectDeclarationDialog.h"
#include "SendingChoice.h"
#include "SubmissionService.h"
#include "document/Document.h"
#include "gui/guarantee/GuaranteeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SendDocumentDialog::SendDocumentDialog(QWidget *owner, SendingChoice &choice) : QDialog(owner), m_choice(choice)
{
    // Creates every widget that the lines below write to, so it must run first.
    buildControls();
    m_docPathLabel->setText(choice.folderText());
    m_docFileNameLabel->setText(choice.fileNameText());
    m_deleteAfterSendCheck->setChecked(choice.deleteAfterSend());
    m_docTypeLabel->setText(choice.kindLabel());
    m_carrierDetailsButton->setVisible(choice.needsCarrierDetails());
    m_carrierDetailsButton->setEnabled(choice.carrierDetailsEnabled());

    // For kinds that need no declaration, the row is disabled rather than hidden, and its text is
    // still filled in.
    const bool declaration = choice.needsDeclaration();
    m_declarationLabel->setEnabled(declaration);
    m_declarationEdit->setEnabled(declaration);
    m_chooseDeclarationButton->setEnabled(declaration);
    m_declarationEdit->setText(choice.declarationText());

    {
        // Blocked so that filling the combo and setting the stored index does not pass through
        // onOfficeChanged into selectOffice while the dialog is being built.
        const QSignalBlocker quiet(m_officeCombo);
        m_officeCombo->addItems(choice.officeLabels());
        m_officeCombo->setCurrentIndex(choice.selectedOffice());
    }
    // The send button and the carrier button's colour reflect the choice from the start, before
    // any user action.
    updateSendState();
}

bool SendDocumentDialog::choose(QWidget *owner, SendingChoice &choice)
{
    SendDocumentDialog dialog(owner, choice);
    return dialog.exec() == QDialog::Accepted;
}

void SendDocumentDialog::buildControls()
{
    setWindowTitle(QStringLiteral("Отправка нового документа"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    // Sets the object name that tests find the widget by, and returns the pointer with its own
    // type, so each member keeps its concrete class.
    const auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    m_docPathLabel = named(new QLabel(this), "docPathLabel");
    m_docFileNameLabel = named(new QLabel(this), "docFileNameLabel");
    m_docTypeLabel = named(new QLabel(this), "docTypeLabel");
    QFont bold = m_docTypeLabel->font();
    bold.setBold(true);
    m_docTypeLabel->setFont(bold);

    m_officeCombo = named(new QComboBox(this), "officeCombo");
    m_officeCombo->setEditable(false);
    QFont large = m_officeCombo->font();
    // Scales the combo's font by 1.4; for example, 9 pt becomes 12.6 pt.
    large.setPointSizeF(large.pointSizeF() * 1.4);
    m_officeCombo->setFont(large);
    connect(m_officeCombo, &QComboBox::currentIndexChanged, this, &SendDocumentDialog::onOfficeChanged);

    m_declarationLabel = named(new QLabel(QStringLiteral("Декларация на товары (для ЭДТС/ЭВТП)"), this), "declarationLabel");
    m_declarationEdit = named(new QLineEdit(this), "declarationEdit");
    // Read-only: the declaration text changes only through the chooser button.
    m_declarationEdit->setReadOnly(true);
    m_chooseDeclarationButton = named(new QToolButton(this), "chooseDeclarationButton");
    m_chooseDeclarationButton->setText(QStringLiteral("..."));
    connect(m_chooseDeclarationButton, &QToolButton::clicked, this, &SendDocumentDialog::onChooseDeclarationClicked);

    m_carrierDetailsButton =
        named(new QPushButton(QStringLiteral("Дополнительные сведения о перевозчике"), this), "carrierDetailsButton");
    connect(m_carrierDetailsButton, &QPushButton::clicked, this, &SendDocumentDialog::onCarrierDetailsClicked);

    m_deleteAfterSendCheck =
        named(new QCheckBox(QStringLiteral("удалить документ после отправки"), this), "deleteAfterSendCheck");
    m_sendButton = named(new QPushButton(QStringLiteral("Отправить"), this), "sendButton");
    m_sendButton->setDefault(true);
    m_cancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), "cancelButton");
    connect(m_sendButton, &QPushButton::clicked, this, &SendDocumentDialog::onSendClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Файл документа"), this));
    layout->addWidget(m_docPathLabel);
    layout->addWidget(m_docFileNameLabel);
    layout->addWidget(m_docTypeLabel);
    layout->addWidget(new QLabel(QStringLiteral("Пункт таможенного оформления"), this));
    layout->addWidget(m_officeCombo);
    layout->addWidget(m_declarationLabel);
    auto *dts = new QHBoxLayout;
    dts->addWidget(m_declarationEdit, 1);
    dts->addWidget(m_chooseDeclarationButton);
    layout->addLayout(dts);
    layout->addWidget(m_carrierDetailsButton);
    layout->addWidget(m_deleteAfterSendCheck);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    // SetFixedSize pins the window to the layout's size hint, so the window follows the layout
    // when the carrier button is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SendDocumentDialog::onOfficeChanged(int index)
{
    m_choice.selectOffice(index);
    // The choice may keep a different office from the one picked; the combo is then set back to
    // match it.
    if (m_officeCombo->currentIndex() != m_choice.selectedOffice()) {
        // A declined confirmation leaves no office chosen.
        const QSignalBlocker quiet(m_officeCombo);
        m_officeCombo->setCurrentIndex(m_choice.selectedOffice());
    }
    updateSendState();
}

void SendDocumentDialog::onChooseDeclarationClicked()
{
    SelectDeclarationDialog select(this, m_choice.document(), m_choice.calls());
    // A rejected chooser, or an empty list (a null selectedRow), leaves the current declaration as
    // it was. The row pointer is used only while the chooser is still alive.
    const DeclarationRow *row = select.exec() == QDialog::Accepted ? select.selectedRow() : nullptr;
    if (row) {
        // The edit shows the text the choice builds from the guid, the remark and the formatted
        // date, not the row's fields directly.
        m_choice.chooseDeclaration(row->docGuid, row->remark, declarationDateText(*row));
        m_declarationEdit->setText(m_choice.declarationText());
    }
    updateSendState();
}

void SendDocumentDialog::onCarrierDetailsClicked()
{
    // A database that cannot be opened is told by the guarantee dialog; this dialog stays as it was.
    SubmissionService &calls = m_choice.calls();
    const Document &document = m_choice.document();
    // The guarantee dialog gets the document's certificate info, its guarantee number and a
    // callback that asks the service whether a transport number is ignored. If it returns no
    // value, the choice is left unchanged.
    const std::optional<CarrierDetails> details =
        GuaranteeDialog::edit(this, calls.prompts, calls.session.setup, document.addCertInfo.get(), document.guaranteeNum,
                              [&calls](const QString &number) { return calls.isIgnoreTransport(number); });
    if (details)
        applyCarrierDetails(*details);
}

void SendDocumentDialog::applyCarrierDetails(const CarrierDetails &details)
{
    m_choice.applyCarrierDetails(details);
    updateSendState();
}

void SendDocumentDialog::onSendClicked()
{
    // The checkbox is read only here, so toggling it and then cancelling leaves the choice
    // untouched.
    m_choice.confirm(m_deleteAfterSendCheck->isChecked());
    accept();
}

void SendDocumentDialog::updateSendState()
{
    m_sendButton->setEnabled(m_choice.canSend());
    QPalette palette = m_carrierDetailsButton->palette();
    // Red marks missing carrier details. Otherwise the colour comes from a default-constructed
    // palette, which restores the normal colour after an earlier red.
    palette.setColor(QPalette::ButtonText, m_choice.lacksCarrierDetails() ? QColor(Qt::red)
                                                                          : QPalette().color(QPalette::ButtonText));
    m_carrierDetailsButton->setPalette(palette);
}
