#pragma once
#include "server/TResultSet.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TDocument;
class TSubmissionCalls;

// "Выбор ДТ": the user's main declarations, searched by their full registration number
// once the user has paused typing.
class TSelectDTForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 800;

    // Throws the server's error when the first list cannot be read.
    TSelectDTForm(QWidget *owner, TDocument &mainDocument, TSubmissionCalls &calls);

    // The current row's value of a column (rq_docguid, rq_remark, rq_dateof, ...); dates as shown.
    QString currentValue(const QString &column) const;

    TDocument &mainDocument;
    QTableWidget *grid;
    QLineEdit *cxSearch;
    QPushButton *btnSelect;
    QPushButton *btnClose;
    QTimer *searchTimer;

    void refreshList();
    void btnSelectClick();

private:
    TSubmissionCalls &m_calls;
    TResultSet m_list;
};

// A server value as the dialogs show it: date-times "dd.mm.yyyy hh:nn:ss", anything else as text.
QString displayValue(const QVariant &value);
