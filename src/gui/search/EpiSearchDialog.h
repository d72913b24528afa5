#pragma once
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

// "Получение ЭПИ": the last seven characters of a preliminary information's unique number.
// Widgets: numberEdit, searchButton, cancelButton.
class EpiSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EpiSearchDialog(QWidget *owner);

    QString typed() const;
    // Shows the dialog modally; the typed characters, none when cancelled.
    static std::optional<QString> ask(QWidget *owner);

private:
    QLineEdit *m_numberEdit;
    QPushButton *m_searchButton;
    QPushButton *m_cancelButton;
};
