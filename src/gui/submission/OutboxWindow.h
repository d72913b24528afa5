#pragma once
#include <QDialog>
#include <QUrl>
#include <functional>

class OutboxLedger;
class OutboxListModel;
class QPushButton;
class QTableView;

// "Исходящие": the outbox files that wait for a change or a retry, with "Отправить снова"
// (forgets the file's outcome and hands it to the sending now), "Открыть папку" (the outbox
// folder in the desktop's file manager) and "Закрыть". Widgets: outboxView, sendAgainButton,
// openFolderButton, closeButton.
class OutboxWindow : public QDialog
{
    Q_OBJECT
public:
    using SendFile = std::function<void(const QString &path)>;

    OutboxWindow(QWidget *owner, OutboxLedger &ledger, QString folder, SendFile sendFile);

    // How the folder is opened (the desktop's file manager unless a test says otherwise).
    void setFolderOpener(std::function<void(const QUrl &)> opener) { m_openFolder = std::move(opener); }
    OutboxListModel *model() const { return m_model; }

    // Reads the ledger again.
    void reload();

private:
    void onSendAgainClicked();
    void updateButtons();

    OutboxLedger &m_ledger;
    QString m_folder;
    SendFile m_sendFile;
    std::function<void(const QUrl &)> m_openFolder;
    OutboxListModel *m_model;
    QTableView *m_view;
    QPushButton *m_sendAgainButton;
    QPushButton *m_openFolderButton;
    QPushButton *m_closeButton;
};
