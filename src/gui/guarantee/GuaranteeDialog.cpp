/*
 * Lets the user pick the contract with its carrier, the tractor and the trailer for a guarantee,
 * holding every pick in the GuaranteeChoice member and painting it onto framed labels and buttons.
 * Each pick opens a modal SelectContractDialog or SelectVehicleDialog, hands an accepted selection
 * to the choice, and then repaints everything through showChoice, even when the pick was
 * cancelled. A double click on a framed label is routed through eventFilter to the same pick. Save
 * runs validate, and the dialog is accepted only when the choice's check returns no errors; edit
 * wraps construction, exec and reading the details.
 */
#include "GuaranteeDialog.h"

#include "GuaranteeErrorListDialog.h"
#include "SelectContractDialog.h"
#include "SelectVehicleDialog.h"
#include "guarantee/GuaranteeSearch.h"
#include "guarantee/LocalDatabaseError.h"
#include "platform/UserPrompts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Missing and MissingOptional get fixed colours; any other look takes the text colour from the
// widget's palette, so ordinary values follow the style.
QColor colourOf(GuaranteeChoice::Look look, const QWidget *widget)
{
    switch (look) {
    case GuaranteeChoice::Look::Missing: return QColor(255, 0, 0);
    case GuaranteeChoice::Look::MissingOptional: return QColor(217, 184, 0);
    default: return widget->palette().color(QPalette::WindowText);
    }
}

// Only the WindowText role of a copy of the label's palette is changed, so the label's other roles
// are kept. The default colour comes from the parent's palette, not the label's own, so a label
// once painted in a warning colour goes back to normal text when its look changes back.
void showIn(QLabel *label, const QString &text, GuaranteeChoice::Look look)
{
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourOf(look, label->parentWidget()));
    label->setPalette(palette);
}

} // namespace

// buildControls must run before showChoice, because showChoice writes into the labels and buttons
// that buildControls creates.
GuaranteeDialog::GuaranteeDialog(QWidget *owner, UserPrompts &prompts, const SetupInfo &setup,
                                 const CarrierDetails *stored, const QString &guaranteeNum,
                                 TransportWaiver ignoresTransport)
    : QDialog(owner), m_prompts(prompts), m_choice(setup, stored, guaranteeNum), m_ignoresTransport(std::move(ignoresTransport))
{
    buildControls();
    showChoice();
    // The carrier comes first (a dialog would otherwise give the focus to "Сохранить").
    m_chooseCarrierButton->setFocus();
}

// Only construction is inside the try, so only a LocalDatabaseError raised while building the
// dialog becomes a message. A cancelled or closed dialog also gives nullopt. The details are read
// before the unique_ptr destroys the dialog.
std::optional<CarrierDetails> GuaranteeDialog::edit(QWidget *owner, UserPrompts &prompts, const SetupInfo &setup,
                                                    const CarrierDetails *stored, const QString &guaranteeNum,
                                                    TransportWaiver ignoresTransport)
{
    std::unique_ptr<GuaranteeDialog> dialog;
    try {
        dialog = std::make_unique<GuaranteeDialog>(owner, prompts, setup, stored, guaranteeNum, std::move(ignoresTransport));
    } catch (const LocalDatabaseError &e) {
        prompts.tell(e.message(), UserPrompts::Icon::Error);
        return std::nullopt;
    }
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->details();
}

// Creates every control with the dialog as parent and lays them out in rows of a caption with its
// buttons, each row followed by its value label.
void GuaranteeDialog::buildControls()
{
    setWindowTitle(QStringLiteral("Ввод сведений о перевозчике"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    const auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    const auto caption = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    // Framed labels get the dialog as their event filter, which is how double clicks on them reach
    // eventFilter. The contract label is not framed, so a double click on it does nothing.
    const auto framed = [this, &named](const char *name) {
        auto *label = named(new QLabel(this), name);
        label->setFrameShape(QFrame::StyledPanel);
        label->setAlignment(Qt::AlignCenter);
        label->installEventFilter(this);
        return label;
    };
    m_infCarrier = framed("infCarrier");
    m_infCarrier->setWordWrap(true);
    m_infCarrier->setMinimumHeight(72);
    QFont large = m_infCarrier->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    m_infCarrier->setFont(large);
    m_infContract = named(new QLabel(this), "infContract");
    m_infTransport1 = framed("infTransport1");
    m_infTransport2 = framed("infTransport2");
    m_chooseCarrierButton = named(new QPushButton(QStringLiteral("Выбрать"), this), "chooseCarrierButton");
    m_chooseTractorButton = named(new QPushButton(QStringLiteral("Выбрать"), this), "chooseTractorButton");
    m_chooseTrailerButton = named(new QPushButton(QStringLiteral("Выбрать"), this), "chooseTrailerButton");
    m_clearTrailerButton = named(new QPushButton(QStringLiteral("Очистить"), this), "clearTrailerButton");
    m_saveButton = named(new QPushButton(QStringLiteral("Сохранить"), this), "saveButton");
    // Save is the default button. The pick and clear buttons have autoDefault turned off, so Enter
    // still means Save even while one of them has the focus, as the carrier button does at start.
    m_saveButton->setDefault(true);
    m_cancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), "cancelButton");
    for (QPushButton *b : {m_chooseCarrierButton, m_chooseTractorButton, m_chooseTrailerButton, m_clearTrailerButton})
        b->setAutoDefault(false);
    connect(m_chooseCarrierButton, &QPushButton::clicked, this, &GuaranteeDialog::chooseCarrier);
    connect(m_chooseTractorButton, &QPushButton::clicked, this, &GuaranteeDialog::chooseTractor);
    connect(m_chooseTrailerButton, &QPushButton::clicked, this, &GuaranteeDialog::chooseTrailer);
    connect(m_clearTrailerButton, &QPushButton::clicked, this, &GuaranteeDialog::clearTrailer);
    connect(m_saveButton, &QPushButton::clicked, this, &GuaranteeDialog::onSaveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // Puts the caption on the left and the buttons on the right in the order given, so the trailer
    // row shows Clear before Choose.
    const auto section = [&](const QString &text, std::initializer_list<QPushButton *> buttons) {
        auto *row = new QHBoxLayout;
        row->addWidget(caption(text));
        row->addStretch();
        for (QPushButton *b : buttons)
            row->addWidget(b);
        layout->addLayout(row);
    };
    section(QStringLiteral("Перевозчик"), {m_chooseCarrierButton});
    layout->addWidget(m_infCarrier);
    layout->addWidget(m_infContract);
    section(QStringLiteral("Тягач"), {m_chooseTractorButton});
    layout->addWidget(m_infTransport1);
    section(QStringLiteral("Прицеп"), {m_clearTrailerButton, m_chooseTrailerButton});
    layout->addWidget(m_infTransport2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    // Only the width is fixed; the height follows the layout, including the carrier label's
    // minimum of 72.
    setFixedWidth(520);
}

// Repaints every label and button state from the choice, so after any change this is the one place
// the view is brought up to date. The contract line is plain text with no look.
void GuaranteeDialog::showChoice()
{
    showIn(m_infCarrier, m_choice.carrierText(), m_choice.carrierLook());
    m_infContract->setText(m_choice.contractText());
    showIn(m_infTransport1, m_choice.tractorText(), m_choice.tractorLook());
    showIn(m_infTransport2, m_choice.trailerText(), m_choice.trailerLook());
    m_chooseTractorButton->setEnabled(m_choice.tractorChoiceOpen());
    m_chooseTrailerButton->setEnabled(m_choice.trailerChoiceOpen());
    m_clearTrailerButton->setVisible(m_choice.clearTrailerVisible());
}

// showChoice runs whether or not a contract was accepted.
void GuaranteeDialog::chooseCarrier()
{
    SelectContractDialog select(this, m_prompts, m_choice.connection(), 1,
                                QString::fromLatin1(GuaranteeSearch::carrierContractTypes));
    if (select.exec() == QDialog::Accepted)
        m_choice.chooseContract(select.selectedId(), select.selectedCarrierId());
    showChoice();
}

void GuaranteeDialog::chooseTractor()
{
    chooseVehicle(m_chooseTractorButton, 0);
}

void GuaranteeDialog::chooseTrailer()
{
    chooseVehicle(m_chooseTrailerButton, 1);
}

// This guard matters because eventFilter calls the pick on a double click whatever state the
// button is in. Kind 0 sends the selected id to chooseTractor; any other kind sends it to
// chooseTrailer.
void GuaranteeDialog::chooseVehicle(const QPushButton *button, int kind)
{
    // A double click on the label of a closed choice does nothing.
    if (!button->isEnabled() || !m_choice.hasContract())
        return;
    SelectVehicleDialog select(this, m_prompts, m_choice.connection(), m_choice.contractGuid(), kind);
    if (select.exec() == QDialog::Accepted) {
        if (kind == 0)
            m_choice.chooseTractor(select.selectedId());
        else
            m_choice.chooseTrailer(select.selectedId());
    }
    showChoice();
}

void GuaranteeDialog::clearTrailer()
{
    m_choice.clearTrailer();
    showChoice();
}

// Errors are shown in a modal list headed by GuaranteeChoice::checkHeader. The method returns
// false only after the user closes that list, so the editing dialog stays open for corrections.
bool GuaranteeDialog::validate()
{
    QList<GuaranteeCheckError> errors;
    try {
        errors = m_choice.check(m_ignoresTransport);
    } catch (const std::exception &e) {
        // The server could not say whether the tractor is waived: the dialog stays open.
        m_prompts.tell(QString::fromUtf8(e.what()), UserPrompts::Icon::Error);
        return false;
    }
    if (errors.isEmpty())
        return true;
    GuaranteeErrorListDialog list(this, GuaranteeChoice::checkHeader);
    for (const GuaranteeCheckError &e : errors)
        list.addError(e);
    list.exec();
    return false;
}

void GuaranteeDialog::onSaveClicked()
{
    if (validate())
        accept();
}

// Only double clicks on the three framed labels start a pick. The event is still passed on to
// QDialog::eventFilter, so it is not swallowed here.
bool GuaranteeDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_infCarrier)
            chooseCarrier();
        else if (watched == m_infTransport1)
            chooseTractor();
        else if (watched == m_infTransport2)
            chooseTrailer();
    }
    return QDialog::eventFilter(watched, event);
}
