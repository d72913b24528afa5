#include "SendDocumentDialog.h"

#include "SelectDocRules.h"
#include "SubmissionService.h"
#include "SelectDeclarationDialog.h"
#include "document/Document.h"
#include "platform/UserPrompts.h"
#include "server/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("Vorlent");

void errorBox(const QString &text)
{
    UserPrompts::instance().message(caption, text, UserPrompts::Icon::Error);
}

} // namespace

SendDocumentDialog::SendDocumentDialog(QWidget *owner, Document &document, bool checkDelete, SubmissionService &calls)
    : QDialog(owner), document(document), m_calls(calls)
{
    buildControls();
    const UserInfo &user = m_calls.session.user;

    const QFileInfo file(document.fileName);
    docPathLabel->setText(SelectDocRules::shortenedFolder(QDir::toNativeSeparators(file.absolutePath())));
    docFileNameLabel->setText(file.fileName());
    deleteAfterSendCheck->setChecked(checkDelete);

    docTypeLabel->setText(SelectDocRules::kindLabel(document));
    if (document.docType == QStringLiteral("ЭГС"))
        checkGuarantee();

    ptoDefault = SelectDocRules::defaultOffice(document, user);

    lblDTS->setEnabled(document.isDTS);
    declarationEdit->setEnabled(document.isDTS);
    chooseDeclarationButton->setEnabled(document.isDTS);
    declarationEdit->clear();

    fillOffices();
    preselectOffice();
    updateSendState();
}

void SendDocumentDialog::buildControls()
{
    setWindowTitle(QStringLiteral("Отправка нового документа"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    docPathLabel = new QLabel(this);
    docFileNameLabel = new QLabel(this);
    docTypeLabel = new QLabel(this);
    QFont bold = docTypeLabel->font();
    bold.setBold(true);
    docTypeLabel->setFont(bold);

    officeCombo = new QComboBox(this);
    officeCombo->setEditable(false);
    QFont large = officeCombo->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    officeCombo->setFont(large);
    connect(officeCombo, &QComboBox::currentIndexChanged, this, &SendDocumentDialog::onOfficeChanged);

    lblDTS = new QLabel(QStringLiteral("Декларация на товары (для ЭДТС/ЭВТП)"), this);
    declarationEdit = new QLineEdit(this);
    declarationEdit->setReadOnly(true);
    chooseDeclarationButton = new QToolButton(this);
    chooseDeclarationButton->setText(QStringLiteral("..."));
    connect(chooseDeclarationButton, &QToolButton::clicked, this, &SendDocumentDialog::onChooseDeclarationClicked);
    lblDTS->setEnabled(false);
    declarationEdit->setEnabled(false);
    chooseDeclarationButton->setEnabled(false);

    carrierDetailsButton = new QPushButton(QStringLiteral("Дополнительные сведения о перевозчике"), this);
    carrierDetailsButton->hide();
    connect(carrierDetailsButton, &QPushButton::clicked, this, &SendDocumentDialog::onCarrierDetailsClicked);

    deleteAfterSendCheck = new QCheckBox(QStringLiteral("удалить документ после отправки"), this);
    sendButton = new QPushButton(QStringLiteral("Отправить"), this);
    sendButton->setEnabled(false);
    sendButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(sendButton, &QPushButton::clicked, this, &SendDocumentDialog::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Файл документа"), this));
    layout->addWidget(docPathLabel);
    layout->addWidget(docFileNameLabel);
    layout->addWidget(docTypeLabel);
    layout->addWidget(new QLabel(QStringLiteral("Пункт таможенного оформления"), this));
    layout->addWidget(officeCombo);
    layout->addWidget(lblDTS);
    auto *dts = new QHBoxLayout;
    dts->addWidget(declarationEdit, 1);
    dts->addWidget(chooseDeclarationButton);
    layout->addLayout(dts);
    layout->addWidget(carrierDetailsButton);
    layout->addWidget(deleteAfterSendCheck);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sendButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SendDocumentDialog::checkGuarantee()
{
    const UserInfo &user = m_calls.session.user;
    const SetupInfo &setup = m_calls.session.setup;
    if (user.entpId == 1) {
        carrierDetailsButton->show();
        if (setup.branchId == 0 || setup.ptoDepartment.isEmpty()) {
            errorBox(QStringLiteral("В настройках не задан код филиала и код подразделения.\r\n"
                                    "Передача сертификатов обеспечения невозможна."));
            isStop = true;
            carrierDetailsButton->setEnabled(false);
        }
    }
    if (!document.prevRegNum.isEmpty()) {
        document.prevGuid = user.entpId == 1 ? m_calls.getGuaranteeId(document.prevRegNum)
                                             : m_calls.getGuaranteeIdClient(document.prevRegNum);
        if (document.prevGuid.isEmpty()) {
            errorBox(QStringLiteral("В сертификате задан несуществующий номер предшествующего документа.\r\n"
                                    "Передача сертификата обеспечения невозможна."));
            isStop = true;
        }
    }
}

void SendDocumentDialog::fillOffices()
{
    ptoList = m_calls.getPtoList(document.docType, document.xmlPTO);
    const QSignalBlocker quiet(officeCombo);
    officeCombo->clear();
    for (const CustomsOffice &pto : ptoList)
        officeCombo->addItem(pto.ptoCode + QStringLiteral(" | ") + pto.ptoName);
    officeCombo->setCurrentIndex(-1);
}

void SendDocumentDialog::preselectOffice()
{
    int index = -1;
    if (ptoList.size() == 1) {
        index = 0;
    } else if (document.defPTO) {
        for (int i = 0; i < ptoList.size(); ++i)
            if (ptoList[i].ptoCode == ptoDefault)
                index = i;
    }
    if (index >= 0)
        officeCombo->setCurrentIndex(index); // runs the selection rule, confirmation included
}

void SendDocumentDialog::onOfficeChanged(int index)
{
    if (index < 0 || index >= ptoList.size()) {
        document.selectedPTO.clear();
        document.selectedPTOName.clear();
        updateSendState();
        return;
    }
    const CustomsOffice &pto = ptoList[index];
    if (document.defPTO && !ptoDefault.isEmpty() && pto.ptoCode != ptoDefault
        && !UserPrompts::instance().question(caption, QStringLiteral("Подтвердите правильность выбора ПТО"))) {
        const QSignalBlocker quiet(officeCombo);
        officeCombo->setCurrentIndex(-1);
        document.selectedPTO.clear();
        document.selectedPTOName.clear();
        updateSendState();
        return;
    }
    document.selectedPTO = pto.ptoCode;
    document.selectedPTOName = pto.ptoName;
    updateSendState();
}

void SendDocumentDialog::onChooseDeclarationClicked()
{
    SelectDeclarationDialog select(this, document, m_calls);
    if (select.exec() == QDialog::Accepted) {
        document.dtGuid = select.currentValue(QStringLiteral("rq_docguid"));
        const QString remark = select.currentValue(QStringLiteral("rq_remark"));
        if (document.remark.isEmpty())
            document.remark = remark;
        declarationEdit->setText(remark + QStringLiteral(" • ") + select.currentValue(QStringLiteral("rq_dateof"))
                       + QStringLiteral(" • ") + document.dtGuid);
    }
    updateSendState();
}

void SendDocumentDialog::onCarrierDetailsClicked()
{
    // The carrier and vehicle details come from the guarantee dialog, which this build lacks.
    UserPrompts::instance().message(caption,
                                    QStringLiteral("Ввод дополнительных сведений о перевозчике пока недоступен."),
                                    UserPrompts::Icon::Information);
    updateSendState();
}

void SendDocumentDialog::applyCarrierDetails(const CarrierDetails &details)
{
    document.addCertInfo = std::make_unique<CarrierDetails>(details);
    document.remark = details.contractNum;
    const SelectDocRules::SumNotice notice = SelectDocRules::guaranteeSumNotice(document.summOf, details.maxSumm);
    if (notice.shown)
        UserPrompts::instance().message(caption, notice.text,
                                        notice.isError ? UserPrompts::Icon::Error : UserPrompts::Icon::Warning);
    updateSendState();
}

void SendDocumentDialog::onSendClicked()
{
    document.doDelete = deleteAfterSendCheck->isChecked();
    accept();
}

void SendDocumentDialog::updateSendState()
{
    sendButton->setEnabled(SelectDocRules::canSend(document, isStop, m_calls.session.user.entpId));
    QPalette palette = carrierDetailsButton->palette();
    palette.setColor(QPalette::ButtonText, document.addCertInfo ? QPalette().color(QPalette::ButtonText) : Qt::red);
    carrierDetailsButton->setPalette(palette);
}
