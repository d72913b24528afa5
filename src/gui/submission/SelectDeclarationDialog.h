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

    // The main declaration under the cursor; null when the list is empty.
    const DeclarationRow *selectedRow() const;

    Document &mainDocument;

    void refreshList();
    void onSelectClicked();

private:
    // Named after themselves (setObjectName), for the tests.
    QTableWidget *m_grid;
    QLineEdit *m_searchEdit;
    QPushButton *m_selectButton;
    QPushButton *m_closeButton;
    QTimer *m_searchTimer;
    SubmissionService &m_calls;
    QList<DeclarationRow> m_list;
};

// A main declaration's date as the dialogs show it: "dd.mm.yyyy hh:nn:ss".
QString declarationDateText(const DeclarationRow &row);
