/*
 * Lists the files of one document in a two-column grid and lets the user open or save the selected
 * one. The constructor fetches the list from the server under a busy cursor, selects the first row
 * and sets the buttons; every selection change or model reset refreshes them again. Viewing checks
 * that the file's kind has a viewer before downloading, then hands the bytes to createFileViewer.
 * Saving proposes a name, asks for a path and downloads the file again to write it. Colours given
 * through setRowColors reach both the grid's model and each viewer window.
 */
#include "FilesListDialog.h"

#include "FilesListRules.h"
#include "gui/common/InteractiveAction.h"
#include "gui/notices/NoticeWindow.h"
#include "notices/NoticeReader.h"
#include "platform/BusyCursor.h"
#include "platform/UserPrompts.h"
#include "platform/WholeFile.h"
#include "server/Session.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int formWidth = 696;
constexpr int formHeight = 412;
constexpr int gridHeight = 369;
} // namespace

FilesListDialog::FilesListDialog(QWidget *owner, Session &session, UserPrompts &prompts, int rqId,
                                 const QString &fileName, bool archive)
    : QDialog(owner), m_rqId(rqId), m_rqFileName(fileName), m_isArchive(archive), m_session(session),
      m_prompts(prompts)
{
    setWindowTitle(QStringLiteral("Cписок документов")); // the first letter is a Latin C
    setFixedSize(formWidth, formHeight);

    m_model = new FilesListModel(this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setFixedHeight(gridHeight);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The two columns share the width 100 : 300.
    m_grid->setColumnWidth(FilesListModel::DateColumn, (formWidth - 20) / 4);

    m_viewButton = new QPushButton(QStringLiteral("Просмотр"), this);
    m_saveButton = new QPushButton(QStringLiteral("Сохранить как..."), this);
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    // With auto-default off, no button becomes the dialog's default when it takes focus.
    for (QPushButton *b : {m_viewButton, m_saveButton, m_closeButton})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_viewButton);
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    // A server error or a file that cannot be read ends the action with a box of the reason.
    connect(m_viewButton, &QPushButton::clicked, this, [this] { runInteractive(m_prompts, [this] { openCurrentFile(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { runInteractive(m_prompts, [this] { saveCurrentFile(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects too
    connect(m_grid, &QTableView::doubleClicked, this, [this] { runInteractive(m_prompts, [this] { openCurrentFile(); }); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateButtons(); });
    // setFiles resets the model, so this also runs once during construction, before any row is
    // current.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });

    m_model->setObjectName(QStringLiteral("model"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_viewButton->setObjectName(QStringLiteral("viewButton"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));

    {
        BusyCursor busy;
        // The busy cursor ends with this block, before the first row is selected.
        m_model->setFiles(FileCalls(m_session).getFilesList(m_rqId, m_isArchive));
    }
    // Does nothing on an empty list, which leaves currentRow at -1 and both action buttons
    // disabled.
    setCurrentRow(0);
    updateButtons();
}

int FilesListDialog::currentRow() const
{
    const int row = m_grid->currentIndex().row();
    // A current index can point past the rows after a reset; any such row counts as none.
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

void FilesListDialog::setCurrentRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

void FilesListDialog::updateButtons()
{
    const int row = currentRow();
    // With no row, type is 0; the row >= 0 tests below disable both buttons regardless.
    const int type = row < 0 ? 0 : m_model->fileType(row);
    m_viewButton->setEnabled(row >= 0 && FilesListRules::canView(type));
    // A kind without an extension has no name to propose: nothing to save it as.
    m_saveButton->setEnabled(row >= 0 && FilesListRules::canSave(m_model->rowCount() > 0, type)
                             && !currentExtension().isEmpty());
}

void FilesListDialog::openCurrentFile()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const int type = m_model->fileType(row);
    // Checked before any download, so a kind without a window costs no server call; the box names
    // the kind through the session's file types.
    if (!NoticeReader::hasViewer(type)) {
        m_prompts.tell(NoticeReader::noViewerText(type, m_session.fileTypes.findStatusNameById(type)),
                       UserPrompts::Icon::Information);
        return;
    }
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        file = FileCalls(m_session).getFile(m_model->fileId(row), m_isArchive);
    }
    // When the server gives no bytes, the action ends with the warning box.
    if (!file) {
        showNoFile();
        return;
    }
    // A null viewer, returned when the reader cannot parse the bytes, ends the action with no box;
    // a viewer that opens gets the list's colours and is destroyed when its modal run returns.
    if (const std::unique_ptr<NoticeWindow> viewer = createFileViewer(this, type, *file)) {
        viewer->setRowColors(m_rowColors);
        viewer->exec();
    }
}

void FilesListDialog::showNoFile()
{
    m_prompts.tell(NoticeReader::noFileText, UserPrompts::Icon::Warning);
}

QString FilesListDialog::currentExtension() const
{
    const int row = currentRow();
    // The session's file types map the row's kind to an extension; an empty one disables Save and
    // makes proposedFileName empty.
    return row < 0 ? QString() : m_session.fileTypes.findFileTypeById(m_model->fileType(row));
}

QString FilesListDialog::proposedFileName() const
{
    const QString ext = currentExtension();
    if (ext.isEmpty())
        return {};
    const int row = currentRow();
    // currentExtension has already found a valid row here, so fileId and postfix read a real row.
    return FilesListRules::savedFileName(m_rqFileName, m_model->fileId(row), m_model->postfix(row), ext);
}

void FilesListDialog::saveCurrentFile()
{
    const QString name = proposedFileName();
    if (name.isEmpty())
        return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(FilesListRules::saveFilter(currentExtension()));
    dialog.selectFile(name);
    // Cancelling, or a dialog that returns no path, saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveCurrentFileTo(dialog.selectedFiles().constFirst());
}

bool FilesListDialog::saveCurrentFileTo(const QString &path)
{
    const int row = currentRow();
    if (row < 0)
        return false;
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        // The file is fetched afresh for each save, not kept from an earlier view.
        file = FileCalls(m_session).getFile(m_model->fileId(row), m_isArchive);
    }
    if (!file) {
        showNoFile();
        return false;
    }
    QString error;
    if (!writeWholeFile(path, *file, &error)) {
        // The write error comes back through error and goes into the box under the dialog's own
        // title.
        m_prompts.message(windowTitle(), writeFailedText(path, error), UserPrompts::Icon::Error);
        return false;
    }
    return true;
}
