#pragma once
#include "guarantee/GuaranteeChoice.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// "Протокол ошибок ФЛК": the rows of a failed check under a bold header.
class GuaranteeErrorListDialog : public QDialog
{
    Q_OBJECT
public:
    GuaranteeErrorListDialog(QWidget *owner, const QString &header);

    void addError(const GuaranteeCheckError &error);
    bool wasErrors() const;

private:
    QLabel *m_headerLabel;
    QTableWidget *m_errorGrid;
    QPushButton *m_closeButton;
};
