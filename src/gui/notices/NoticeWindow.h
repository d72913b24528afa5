#pragma once
#include "gui/notices/RowColors.h"
#include "notices/NoticeView.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QTextEdit;
class ControlLogModel;

// The window of one notice of any kind, laid out from what the core computed for it: labelled
// read-only values, long texts under their titles, the permission's two panels, the text
// windows and the control-log list. "Закрыть" (and Esc) closes it; the remarks button opens
// the notice's control log above it.
class NoticeWindow : public QDialog
{
public:
    NoticeWindow(QWidget *owner, NoticeView view);
    ~NoticeWindow() override;

    const NoticeView &view() const { return m_view; }
    // What "Копировать графу D" copies for this notice.
    QString copyText() const { return m_view.copyText; }
    void setRowColors(const RowColors &colors);

    // The notice's control log, modal above this window.
    void showRemarks();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFields(const QList<NoticeField> &fields);
    QWidget *buildText();
    QWidget *buildControlLog();
    QWidget *buildRequirementGrid();

    NoticeView m_view;
    RowColors m_colors;

    // The value boxes and labels carry the notice's control names (NoticeField::id) as object
    // names; these carry their member names.
    QLabel *m_titleLabel = nullptr;
    QTextEdit *m_textBox = nullptr;
    QTextEdit *m_headerBox = nullptr;
    QTableView *m_errorGrid = nullptr;
    ControlLogModel *m_errorModel = nullptr;
    QWidget *m_topPanel = nullptr;
    QTableWidget *m_requirementGrid = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_remarksButton = nullptr;
};

// The window for a file of the kind `code`, built and filled but not shown; none for a kind
// without a window. A file of an XML kind that is not well-formed throws DocumentError.
std::unique_ptr<NoticeWindow> createFileViewer(QWidget *owner, int code, const QByteArray &file);
