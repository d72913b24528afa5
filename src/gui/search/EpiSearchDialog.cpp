/*
 * Asks for the last digits of a number. The edit holds at most typedLength characters, and Search
 * is enabled only while EpiSearchRules::canSearch accepts the text. ask runs the dialog modally
 * and gives the text back only when the dialog was accepted and the text can still be searched.
 */
#include "EpiSearchDialog.h"

#include "search/EpiSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EpiSearchDialog::EpiSearchDialog(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Получение ЭПИ"));
    // Together with SetFixedSize below, keeps the dialog from being resized.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_numberEdit = new QLineEdit(this);
    m_numberEdit->setObjectName(QStringLiteral("numberEdit"));
    m_numberEdit->setMaxLength(EpiSearchRules::typedLength);
    m_searchButton = new QPushButton(QStringLiteral("Поиск"), this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    // Starts disabled because the edit starts empty; each textChanged evaluates the rule again.
    m_searchButton->setEnabled(false);
    // Enter presses Search, but only while it is enabled.
    m_searchButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_numberEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_searchButton->setEnabled(EpiSearchRules::canSearch(text)); });
    connect(m_searchButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите последние семь цифр номера ЭПИ (УИНП):"), this));
    layout->addWidget(m_numberEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and keeps it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus goes to the edit, so the user can type at once.
    m_numberEdit->setFocus();
}

QString EpiSearchDialog::typed() const
{
    return m_numberEdit->text();
}

std::optional<QString> EpiSearchDialog::ask(QWidget *owner)
{
    EpiSearchDialog dialog(owner);
    // canSearch is checked again, so an accepted dialog whose text the rules refuse still gives
    // none.
    if (dialog.exec() != QDialog::Accepted || !EpiSearchRules::canSearch(dialog.typed()))
        return std::nullopt;
    return dialog.typed();
}
