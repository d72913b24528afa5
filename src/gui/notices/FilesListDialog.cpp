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

    model = new FilesListModel(this);
    grid = new QTableView(this);
    grid->setModel(model);
    grid->setFixedHeight(gridHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSortingEnabled(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The two columns share the width 100 : 300.
    grid->setColumnWidth(FilesListModel::DateColumn, (formWidth - 20) / 4);

    viewButton = new QPushButton(QStringLiteral("Просмотр"), this);
    saveButton = new QPushButton(QStringLiteral("Сохранить как..."), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    for (QPushButton *b : {viewButton, saveButton, closeButton})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(viewButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);

    // A server error or a file that cannot be read ends the action with a box of the reason.
    connect(viewButton, &QPushButton::clicked, this, [this] { runInteractive(m_prompts, [this] { openCurrentFile(); }); });
    connect(saveButton, &QPushButton::clicked, this, [this] { runInteractive(m_prompts, [this] { saveCurrentFile(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects too
    connect(grid, &QTableView::doubleClicked, this, [this] { runInteractive(m_prompts, [this] { openCurrentFile(); }); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateButtons(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });

    model->setObjectName(QStringLiteral("model"));
    grid->setObjectName(QStringLiteral("grid"));
    viewButton->setObjectName(QStringLiteral("viewButton"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));

    {
        BusyCursor busy;
        model->setFiles(FileCalls(m_session).getFilesList(m_rqId, m_isArchive));
    }
    setCurrentRow(0);
    updateButtons();
}

int FilesListDialog::currentRow() const
{
    const int row = grid->currentIndex().row();
    return row >= 0 && row < model->rowCount() ? row : -1;
}

void FilesListDialog::setCurrentRow(int row)
{
    if (row >= 0 && row < model->rowCount())
        grid->setCurrentIndex(model->index(row, 0));
}

void FilesListDialog::updateButtons()
{
    const int row = currentRow();
    const int type = row < 0 ? 0 : model->fileType(row);
    viewButton->setEnabled(row >= 0 && FilesListRules::canView(type));
    // A kind without an extension has no name to propose: nothing to save it as.
    saveButton->setEnabled(row >= 0 && FilesListRules::canSave(model->rowCount() > 0, type)
                           && !currentExtension().isEmpty());
}

void FilesListDialog::openCurrentFile()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const int type = model->fileType(row);
    if (!NoticeReader::hasViewer(type)) {
        m_prompts.tell(NoticeReader::noViewerText(type, m_session.fileTypes.findStatusNameById(type)),
                       UserPrompts::Icon::Information);
        return;
    }
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        file = FileCalls(m_session).getFile(model->fileId(row), m_isArchive);
    }
    if (!file) {
        showNoFile();
        return;
    }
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
    return row < 0 ? QString() : m_session.fileTypes.findFileTypeById(model->fileType(row));
}

QString FilesListDialog::proposedFileName() const
{
    const QString ext = currentExtension();
    if (ext.isEmpty())
        return {};
    const int row = currentRow();
    return FilesListRules::savedFileName(m_rqFileName, model->fileId(row), model->postfix(row), ext);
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
        file = FileCalls(m_session).getFile(model->fileId(row), m_isArchive);
    }
    if (!file) {
        showNoFile();
        return false;
    }
    QString error;
    if (!writeWholeFile(path, *file, &error)) {
        m_prompts.message(windowTitle(), writeFailedText(path, error), UserPrompts::Icon::Error);
        return false;
    }
    return true;
}
