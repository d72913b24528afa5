#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class GuaranteeRowsModel;
class UserPrompts;

// A modal pick-list over the local database: a caption with the result count, a search box
// that searches once the user has paused typing, a grid, and a button that takes the current
// row. Enter in the search box goes to the grid; Enter or a double click in the grid takes
// the row and closes the dialog when the row can be taken.
class PickListDialog : public QDialog
{
    Q_OBJECT
public:
    QTimer *searchTimer() const { return m_searchTimer; }
    // Searches now (as when the pause ends); a database error is shown and leaves the list
    // empty, with nothing to take.
    void search();

protected:
    // prompts: where a database error is told.
    PickListDialog(QWidget *owner, UserPrompts &prompts, int pauseMs, const QString &okText);
    // The grid, caption, box and buttons, with the grid's model; subclasses add their layout.
    void buildPickList(GuaranteeRowsModel *model);
    // Runs the statement for text and fills the model; returns the caption.
    virtual QString runSearch(const QString &text) = 0;
    // Copies the current row's keys; true when a row is chosen.
    virtual bool takeSelection() = 0;
    virtual void onCurrentRowChanged() { updateOk(); }
    int currentRow() const;
    void updateOk();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void takeAndClose();

    QTableView *m_grid;
    QLabel *m_captionLabel;
    QLineEdit *m_searchEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QTimer *m_searchTimer;
    UserPrompts &m_prompts;

private:
    GuaranteeRowsModel *m_rows = nullptr;
};
