#pragma once
#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;
class Session;
class SearchService;
class VehicleListModel;
class VehicleSearch;
class UserPrompts;

// The tab "CSTMViewer": permissions found by vehicle number, the permission notice of a row
// on double click, and the permission sheet of the selected row.
// Widgets: searchTextCar, findCarButton, printButton, vehicleGrid.
class VehicleSearchTab : public QWidget
{
    Q_OBJECT
public:
    // prompts: the search's and the printing's boxes.
    VehicleSearchTab(Session &session, UserPrompts &prompts, QWidget *parent = nullptr);
    ~VehicleSearchTab() override;

signals:
    // The permission notice (b_id) of the row the user double-clicked.
    void permissionNoticeRequested(qint64 fileId);

private:
    void onSearchTextChanged(const QString &text);
    void onFindClicked();
    void onPrintClicked();
    void onRowActivated(const QModelIndex &index);

    Session &m_session;
    UserPrompts &m_prompts;
    std::unique_ptr<SearchService> m_calls;
    std::unique_ptr<VehicleSearch> m_search;
    QLineEdit *m_searchTextCar;
    QPushButton *m_findCarButton;
    QPushButton *m_printButton;
    QTableView *m_vehicleGrid;
    VehicleListModel *m_model;
};
