/*
 * The dialog for sending a new document. The constructor builds the widgets, shows the file and
 * its kind, runs the guarantee checks for the "ЭГС" kind, computes the default office, enables the
 * declaration fields only for DTS documents, then fills and preselects the office list. Every
 * choice is written straight into the shared document, and each handler ends in updateSendState.
 * That method asks SelectDocRules::canSend, given the document, isStop and the user's entpId,
 * whether the send button is enabled.
 */
#include "TSelectDocForm.h"

#include "SelectDocRules.h"
#include "SubmissionCalls.h"
#include "TSelectDTForm.h"
#include "document/DocumentUnit.h"
#include "platform/UserPrompts.h"
#include "server/DMUnit.h"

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

// Title of every message box and question this dialog raises.
const QString caption = QStringLiteral("Vorlent");

void errorBox(const QString &text)
{
    UserPrompts::instance().message(caption, text, UserPrompts::Icon::Error);
}

} // namespace

TSelectDocForm::TSelectDocForm(QWidget *owner, TDocument &document, bool checkDelete, TSubmissionCalls &calls)
    : QDialog(owner), document(document), m_calls(calls)
{
    // Must run first: every later step writes into the widgets it creates.
    buildControls();
    const TUserInfo &user = m_calls.dm.UI;

    const QFileInfo file(document.fileName);
    // The folder is shown shortened by SelectDocRules, in the platform's separators; the file name
    // gets a label of its own.
    cxDocPath->setText(SelectDocRules::shortenedFolder(QDir::toNativeSeparators(file.absolutePath())));
    cxDocFileName->setText(file.fileName());
    cxDoDelete->setChecked(checkDelete);

    cxDocTypeLabel->setText(SelectDocRules::kindLabel(document));
    // Only this kind runs checkGuarantee, which may call the server and set isStop.
    if (document.docType == QStringLiteral("ЭГС"))
        checkGuarantee();

    // Computed before the offices are filled, because preselectOffice and cxPTOChange both compare
    // office codes with it.
    ptoDefault = SelectDocRules::defaultOffice(document, user);

    lblDTS->setEnabled(document.isDTS);
    cxDTS->setEnabled(document.isDTS);
    cxDTSButton->setEnabled(document.isDTS);
    cxDTS->clear();

    // Order matters: the list must exist before an index is preselected, and the button state is
    // computed last.
    fillOffices();
    preselectOffice();
    updateSendState();
}

void TSelectDocForm::buildControls()
{
    setWindowTitle(QStringLiteral("Отправка нового документа"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    cxDocPath = new QLabel(this);
    cxDocFileName = new QLabel(this);
    cxDocTypeLabel = new QLabel(this);
    QFont bold = cxDocTypeLabel->font();
    bold.setBold(true);
    cxDocTypeLabel->setFont(bold);

    cxPTO = new QComboBox(this);
    cxPTO->setEditable(false);
    QFont large = cxPTO->font();
    // Enlarges the office combo's font by 1.4, e.g. 10 pt becomes 14 pt.
    large.setPointSizeF(large.pointSizeF() * 1.4);
    cxPTO->setFont(large);
    // Connected here, so any index change, the constructor's preselection included, runs the
    // selection rule; fillOffices blocks it while refilling.
    connect(cxPTO, &QComboBox::currentIndexChanged, this, &TSelectDocForm::cxPTOChange);

    lblDTS = new QLabel(QStringLiteral("Декларация на товары (для ЭДТС/ЭВТП)"), this);
    cxDTS = new QLineEdit(this);
    cxDTS->setReadOnly(true);
    cxDTSButton = new QToolButton(this);
    cxDTSButton->setText(QStringLiteral("..."));
    connect(cxDTSButton, &QToolButton::clicked, this, &TSelectDocForm::cxDTSButtonClick);
    // Disabled by default; the constructor enables all three only when the document is a DTS one.
    lblDTS->setEnabled(false);
    cxDTS->setEnabled(false);
    cxDTSButton->setEnabled(false);

    btnAddCertInfo = new QPushButton(QStringLiteral("Дополнительные сведения о перевозчике"), this);
    // Hidden unless checkGuarantee shows it for a user with entpId 1.
    btnAddCertInfo->hide();
    connect(btnAddCertInfo, &QPushButton::clicked, this, &TSelectDocForm::btnAddCertInfoClick);

    cxDoDelete = new QCheckBox(QStringLiteral("удалить документ после отправки"), this);
    cxOKButton = new QPushButton(QStringLiteral("Отправить"), this);
    // Stays disabled until updateSendState finds the document sendable.
    cxOKButton->setEnabled(false);
    cxOKButton->setDefault(true);
    cxCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(cxOKButton, &QPushButton::clicked, this, &TSelectDocForm::cxOKButtonClick);
    connect(cxCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Файл документа"), this));
    layout->addWidget(cxDocPath);
    layout->addWidget(cxDocFileName);
    layout->addWidget(cxDocTypeLabel);
    layout->addWidget(new QLabel(QStringLiteral("Пункт таможенного оформления"), this));
    layout->addWidget(cxPTO);
    layout->addWidget(lblDTS);
    auto *dts = new QHBoxLayout;
    dts->addWidget(cxDTS, 1);
    dts->addWidget(cxDTSButton);
    layout->addLayout(dts);
    layout->addWidget(btnAddCertInfo);
    layout->addWidget(cxDoDelete);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxOKButton);
    buttons->addWidget(cxCancelButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSelectDocForm::checkGuarantee()
{
    const TUserInfo &user = m_calls.dm.UI;
    const TSetupInfo &setup = m_calls.dm.SI;
    // For entpId 1 the carrier-details button is shown. A branch id of 0 or an empty department
    // sets isStop and disables that button again.
    if (user.entpId == 1) {
        btnAddCertInfo->show();
        if (setup.branchId == 0 || setup.ptoDepartment.isEmpty()) {
            errorBox(QStringLiteral("В настройках не задан код филиала и код подразделения.\r\n"
                                    "Передача сертификатов обеспечения невозможна."));
            isStop = true;
            btnAddCertInfo->setEnabled(false);
        }
    }
    // The preceding certificate's id is looked up through one of two calls, chosen by entpId. An
    // empty id means the number is unknown and sets isStop.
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

void TSelectDocForm::fillOffices()
{
    ptoList = m_calls.getPtoList(document.docType, document.xmlPTO);
    // Keeps clear, addItem and the reset to -1 from reaching cxPTOChange, so filling never touches
    // the document's selected office.
    const QSignalBlocker quiet(cxPTO);
    cxPTO->clear();
    for (const TPtoRec &pto : ptoList)
        cxPTO->addItem(pto.ptoCode + QStringLiteral(" | ") + pto.ptoName);
    cxPTO->setCurrentIndex(-1);
}

void TSelectDocForm::preselectOffice()
{
    int index = -1;
    // A single offered office is always chosen. Otherwise, only when defPTO is set, the last
    // office whose code equals ptoDefault is chosen; e.g. codes [06611, 06699] with default 06699
    // give index 1.
    if (ptoList.size() == 1) {
        index = 0;
    } else if (document.defPTO) {
        for (int i = 0; i < ptoList.size(); ++i)
            if (ptoList[i].ptoCode == ptoDefault)
                index = i;
    }
    if (index >= 0)
        cxPTO->setCurrentIndex(index); // runs the selection rule, confirmation included
}

void TSelectDocForm::cxPTOChange(int index)
{
    // Index -1 (no current item) or one beyond the list clears the document's selected office.
    if (index < 0 || index >= ptoList.size()) {
        document.selectedPTO.clear();
        document.selectedPTOName.clear();
        updateSendState();
        return;
    }
    const TPtoRec &pto = ptoList[index];
    // Confirmation is asked only when defPTO is set, a default exists and the chosen code differs
    // from it. This includes the single office being preselected. A "no" resets the combo under a
    // blocker, so the reset does not re-enter here, and the selection is cleared.
    if (document.defPTO && !ptoDefault.isEmpty() && pto.ptoCode != ptoDefault
        && !UserPrompts::instance().question(caption, QStringLiteral("Подтвердите правильность выбора ПТО"))) {
        const QSignalBlocker quiet(cxPTO);
        cxPTO->setCurrentIndex(-1);
        document.selectedPTO.clear();
        document.selectedPTOName.clear();
        updateSendState();
        return;
    }
    document.selectedPTO = pto.ptoCode;
    document.selectedPTOName = pto.ptoName;
    updateSendState();
}

void TSelectDocForm::cxDTSButtonClick()
{
    // Modal; its constructor throws the server's error when the first list cannot be read.
    TSelectDTForm select(this, document, m_calls);
    if (select.exec() == QDialog::Accepted) {
        document.dtGuid = select.currentValue(QStringLiteral("rq_docguid"));
        const QString remark = select.currentValue(QStringLiteral("rq_remark"));
        // The declaration's remark becomes the document's only when the document has none yet.
        if (document.remark.isEmpty())
            document.remark = remark;
        // Shown as "remark • date • guid", the date as the grid displays it.
        cxDTS->setText(remark + QStringLiteral(" • ") + select.currentValue(QStringLiteral("rq_dateof"))
                       + QStringLiteral(" • ") + document.dtGuid);
    }
    // Runs on cancel too.
    updateSendState();
}

void TSelectDocForm::btnAddCertInfoClick()
{
    // The carrier and vehicle details come from the guarantee dialog, which this build lacks.
    UserPrompts::instance().message(caption,
                                    QStringLiteral("Ввод дополнительных сведений о перевозчике пока недоступен."),
                                    UserPrompts::Icon::Information);
    updateSendState();
}

void TSelectDocForm::applyCarrierDetails(const TAddCertInfo &details)
{
    // The document owns its copy. Its presence is what turns the button text back from red in
    // updateSendState.
    document.addCertInfo = std::make_unique<TAddCertInfo>(details);
    document.remark = details.contractNum;
    // An error or a warning icon follows the notice's isError.
    const SelectDocRules::SumNotice notice = SelectDocRules::guaranteeSumNotice(document.summOf, details.maxSumm);
    if (notice.shown)
        UserPrompts::instance().message(caption, notice.text,
                                        notice.isError ? UserPrompts::Icon::Error : UserPrompts::Icon::Warning);
    updateSendState();
}

void TSelectDocForm::cxOKButtonClick()
{
    // The checkbox is read only on sending; cancelling leaves doDelete as it was.
    document.doDelete = cxDoDelete->isChecked();
    accept();
}

void TSelectDocForm::updateSendState()
{
    cxOKButton->setEnabled(SelectDocRules::canSend(document, isStop, m_calls.dm.UI.entpId));
    QPalette palette = btnAddCertInfo->palette();
    // The carrier-details button text stays red while the document has no carrier details.
    palette.setColor(QPalette::ButtonText, document.addCertInfo ? QPalette().color(QPalette::ButtonText) : Qt::red);
    btnAddCertInfo->setPalette(palette);
}
