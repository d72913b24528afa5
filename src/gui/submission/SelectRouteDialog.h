#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class RouteChoice;

// "Выбор РПТО": a view over the route choice of a preliminary information sent again to
// another customs office of entry. Widgets: officeCombo, sendButton, cancelButton.
class SelectRouteDialog : public QDialog
{
    Q_OBJECT
public:
    SelectRouteDialog(QWidget *owner, RouteChoice &choice);

    // Shows the dialog modally; true when it was closed with "Отправить".
    static bool choose(QWidget *owner, RouteChoice &choice);

private:
    void onOfficeChanged(int index);

    RouteChoice &m_choice;
    QComboBox *m_officeCombo;
    QPushButton *m_sendButton;
    QPushButton *m_cancelButton;
};
