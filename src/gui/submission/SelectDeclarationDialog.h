#pragma once
#include "server/SubmissionCalls.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class Document;
class SubmissionService;

// "Выбор ДТ": the user's main declarations, searched by their full registration number
// once the user has paused typing.
class SelectDeclarationDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 800;

    // Throws the server's error when the first list cannot be read.
    SelectDeclarationDialog(QWidget *owner, Document &mainDocument, SubmissionService &calls);

    // The current row's value of a column (rq_docguid, rq_remark, rq_dateof, ...); dates as shown.
    QString currentValue(const QString &column) const;

    Document &mainDocument;

    void refreshList();
    void onSelectClicked();

private:
    // Named after themselves (setObjectName), for the tests.
    QTableWidget *grid;
    QLineEdit *searchEdit;
    QPushButton *selectButton;
    QPushButton *closeButton;
    QTimer *searchTimer;
    SubmissionService &m_calls;
    QList<DeclarationRow> m_list;
};

// A server value as the dialogs show it: date-times "dd.mm.yyyy hh:nn:ss", anything else as text.
QString displayValue(const QVariant &value);
