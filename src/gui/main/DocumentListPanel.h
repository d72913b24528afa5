#pragma once
#include "server/DocumentRow.h"

#include <QList>
#include <QWidget>
#include <functional>

class DocumentListModel;
class DocumentStatuses;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

// One document list of the main window: the banded grid over a page of rows, and under it the
// files button, the number search, the page text and the paging buttons (Alt+PgUp/PgDn/Home,
// Ctrl+F to the search). The current documents and the archive differ in their grid, the
// search length, and in that the current list's search and paging show only after the login.
// Reading a page is the window's business: the panel asks for it with pageRequested().
class DocumentListPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { CurrentDocuments,
                      Archive };

    explicit DocumentListPanel(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    DocumentListModel *model() const { return m_model; }
    // Rows skipped before the page shown (or asked for).
    int skip() const { return m_skip; }
    void setSkip(int skip) { m_skip = skip; }
    QString searchText() const;
    // The selected row: the view's current row; null when there is none.
    const DocumentRow *selectedRow() const;

    // A button in front of the panel's own.
    void addButtonInFront(QPushButton *button);
    // A widget right of the grid.
    void addSideWidget(QWidget *widget);
    // The grid's pop-up menu.
    void setContextMenu(QMenu *menu);

    using PageReader = std::function<QList<DocumentRow>(const QString &search, int skip)>;
    // Reads the page through read and shows it; the selection stays on the same document while
    // it is still on the page. A failed read leaves the page empty and is thrown on.
    void reload(const PageReader &read);
    // The page text and the paging buttons for the page shown.
    void updatePaging();
    // Captions of the paging buttons; the search and paging are shown.
    void showPaging();
    // Selects the document's row when it is on the page.
    void selectDocument(int rqId);
    void focusGrid();
    // The status names the grid shows (at login); its columns are fitted to them.
    void setStatusNames(const DocumentStatuses &statuses);

signals:
    // The skip or the search changed: the page is to be read again.
    void pageRequested();
    // Enter or a double click on the grid.
    void rowActivated();
    void filesRequested();
    void selectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString childName(const char *name) const;
    void buildGrid();
    // Columns as wide as their dates, office codes and status names need, while the grid's
    // width allows; the last band takes the rest.
    void fitColumns();
    void buildBottomRow();
    void requestPage(int skip);

    const Kind m_kind;
    int m_skip = 0;
    DocumentListModel *m_model;
    QTableView *m_view;
    QHBoxLayout *m_gridRow;
    QHBoxLayout *m_bottomRow;
    QPushButton *m_filesButton;
    QLabel *m_searchLabel;
    QLineEdit *m_searchEdit;
    QLabel *m_pageLabel;
    QPushButton *m_prevButton;
    QPushButton *m_firstButton;
    QPushButton *m_nextButton;
};
