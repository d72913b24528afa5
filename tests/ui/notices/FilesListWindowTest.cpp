/*
 * Tests the files-list dialog of one document against the test server. SetUp creates a customer
 * with three documents, attaches zipped files and logs in as that customer. Each test then builds
 * a FilesListDialog with open() and inspects its grid model, its buttons and the RecordingPrompts,
 * which collect every message box instead of showing it. Saved files are compared with the bytes
 * FileCalls::getFile returns for the same file id.
 */
#include "RecordingPrompts.h"
#include "WhenModal.h"
#include "ZotraTestServer.h"
#include "gui/notices/FilesListDialog.h"
#include "notices/NoticeReader.h"
#include "server/FileCalls.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A customer with one current document carrying files of several kinds, one archived document
// with a notice, and one current document without files.
class FilesListWindow : public ZotraSessionTest
{
protected:
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const int cs = ZotraTestServer::createCustomer(admin, QStringLiteral("t_fileslist"), QStringLiteral("secret1"), 2);
        current = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 8);
        // The trailing true marks this document archived, which is why only an open with isArchive
        // true lists its file.
        archived = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 20, true);
        empty = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 1);
        // Files are added in this order, so grid row r is expected to hold currentFiles[r] with
        // type 2, 3, 27, 22 and 99 in turn.
        for (const int type : {2, 3, 27, 22, 99})
            currentFiles.append(addZipped(current, type, QStringLiteral("<Файл вид=\"%1\"/>").arg(type).toUtf8()));
        // Only the first file gets a postfix, which then appears in its proposed file name, e.g.
        // G-<id>_ДТ.xml.
        admin.execute(QStringLiteral("update rq_file set dcl_postfix = :p where f_id = :id"),
                      {{QStringLiteral("p"), QStringLiteral("_ДТ")}, {QStringLiteral("id"), currentFiles[0]}});
        archivedFile = addZipped(archived, 8, QByteArrayLiteral("<archived/>"));
        // SetUp stops here unless authorization returns 1 and the setup can be read.
        ASSERT_EQ(session.authorize(QStringLiteral("t_fileslist"), QStringLiteral("secret1"), QString()), 1);
        ASSERT_TRUE(session.readSetup());
    }

    // Zips the content on the server under the name f.xml, attaches it to request rq with the
    // given type and returns the new file id.
    int addZipped(int rq, int type, const QByteArray &content)
    {
        return ZotraTestServer::addFile(admin, rq, type, ZotraTestServer::serverZip(admin, QStringLiteral("f.xml"), content));
    }

    // The prefix G ends up at the front of every proposed file name; the caller owns the dialog
    // through the unique_ptr.
    std::unique_ptr<FilesListDialog> open(int rqId, bool isArchive)
    {
        auto form = std::make_unique<FilesListDialog>(nullptr, session, prompts, rqId, QStringLiteral("G"), isArchive);
        form->setTypeItems(session.fileTypes);
        return form;
    }

    // Widgets are found by object name, so renaming grid, viewButton, saveButton or closeButton in
    // the dialog breaks these tests.
    static QTableView *grid(const FilesListDialog &form) { return form.findChild<QTableView *>(QStringLiteral("grid")); }
    // The static_cast relies on the grid's model being a FilesListModel.
    static FilesListModel *model(const FilesListDialog &form) { return static_cast<FilesListModel *>(grid(form)->model()); }
    static QPushButton *button(const FilesListDialog &form, const char *name)
    {
        return form.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    QString cell(const FilesListDialog &form, int row, int column) const
    {
        return model(form)->index(row, column).data().toString();
    }

    // Every file a test writes goes into this folder, which is removed with the fixture.
    QTemporaryDir dir;
    RecordingPrompts prompts;
    int current = 0, archived = 0, empty = 0, archivedFile = 0;
    QList<int> currentFiles;
};

TEST_F(FilesListWindow, RowsShowKindsAndButtonsFollowTheCurrentRow)
{
    const auto form = open(current, false);
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cписок документов"));
    EXPECT_EQ(form->size(), QSize(696, 412));
    ASSERT_EQ(model(*form)->rowCount(), 5);
    EXPECT_EQ(model(*form)->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Дата/время"));
    EXPECT_EQ(model(*form)->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Тип документа"));

    // Expected state per row: the type, the kind text shown in column 1, and whether View and Save
    // are enabled.
    struct Row {
        int type;
        const char *kind;
        bool view;
        bool save;
    };
    const Row rows[] = {
        {2, "Извещение об отказе в принятии документа в ЗОТРА", true, true},
        {3, "Извещение о принятии документа в ЗОТРА", true, false},
        {27, "Извещение о результатах рассмотрения документа", false, true},
        {22, "Пользовательский PDF", false, true},
        {99, "", false, false}, // no extension: nothing to save it as
    };
    EXPECT_EQ(form->currentRow(), 0);
    // Each step moves the current row with a real key press, so the button states are checked
    // after every row change.
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        if (r > 0)
            QTest::keyClick(grid(*form), Qt::Key_Down); // the real grid moves the current row
        ASSERT_EQ(form->currentRow(), r);
        EXPECT_EQ(model(*form)->fileId(r), currentFiles[r]);
        EXPECT_EQ(cell(*form, r, 1), QString::fromUtf8(rows[r].kind));
        EXPECT_FALSE(cell(*form, r, 0).isEmpty());
        EXPECT_EQ(button(*form, "viewButton")->isEnabled(), rows[r].view);
        EXPECT_EQ(button(*form, "saveButton")->isEnabled(), rows[r].save);
    }
    // Back up: a row of kind 3 again forbids saving.
    QTest::keyClick(grid(*form), Qt::Key_Up);
    QTest::keyClick(grid(*form), Qt::Key_Up);
    QTest::keyClick(grid(*form), Qt::Key_Up);
    // Three Up presses from row 4 land on row 1, the type-3 row.
    EXPECT_EQ(form->currentRow(), 1);
    EXPECT_TRUE(button(*form, "viewButton")->isEnabled());
    EXPECT_FALSE(button(*form, "saveButton")->isEnabled());
}

TEST_F(FilesListWindow, RowsTakeTheMainWindowColours)
{
    const auto form = open(current, false);
    const FilesListRowColors colors {Qt::white, Qt::black, QColor(0xEF, 0xEF, 0xEF), Qt::darkBlue};
    form->setRowColors(colors);
    // Row 0 takes the even colours and row 1 the odd ones, in any column.
    EXPECT_EQ(model(*form)->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), colors.evenBackground);
    EXPECT_EQ(model(*form)->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), colors.oddBackground);
    EXPECT_EQ(model(*form)->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), colors.oddText);
}

TEST_F(FilesListWindow, DocumentWithoutFilesAllowsNothing)
{
    const auto form = open(empty, false);
    form->show();
    EXPECT_EQ(model(*form)->rowCount(), 0);
    // With no rows there is no current row, reported as -1.
    EXPECT_EQ(form->currentRow(), -1);
    EXPECT_FALSE(button(*form, "viewButton")->isEnabled());
    EXPECT_FALSE(button(*form, "saveButton")->isEnabled());
    // Saving with no current row fails and creates no file.
    EXPECT_FALSE(form->saveCurrentFileTo(dir.filePath(QStringLiteral("none.xml"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.xml"))));
}

TEST_F(FilesListWindow, SavesTheFileTheServerGivesWholeAndReplacesAnOldOne)
{
    const auto form = open(current, false);
    // Prefix G, the file id, the postfix set in SetUp and the extension for type 2.
    EXPECT_EQ(form->proposedFileName(), QStringLiteral("G-%1_ДТ.xml").arg(currentFiles[0]));
    const QString path = dir.filePath(form->proposedFileName());
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x')); // longer than the notice: nothing of it may remain
    }
    // Saving over the 4096-byte file must leave exactly the notice's bytes.
    ASSERT_TRUE(form->saveCurrentFileTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The expected bytes are fetched separately and also compared with the content stored in
    // SetUp, so the saved file is the unzipped notice.
    const std::optional<QByteArray> expected = FileCalls(session).getFile(currentFiles[0], false);
    ASSERT_TRUE(expected);
    EXPECT_EQ(saved.readAll(), *expected);
    EXPECT_EQ(*expected, QStringLiteral("<Файл вид=\"2\"/>").toUtf8());
    // A successful save shows no message box.
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(FilesListWindow, KindWithoutExtensionOffersNoName)
{
    const auto form = open(current, false);
    // Row 4 is the type-99 file, which has no extension, so no name is proposed; row 3, the PDF
    // without a postfix, gets .pdf.
    form->setCurrentRow(4);
    ASSERT_EQ(model(*form)->fileType(4), 99);
    EXPECT_TRUE(form->proposedFileName().isEmpty());
    form->setCurrentRow(3);
    EXPECT_EQ(form->proposedFileName(), QStringLiteral("G-%1.pdf").arg(currentFiles[3]));
}

TEST_F(FilesListWindow, FileTheServerDoesNotGiveIsNeitherShownNorWrittenAndTheUserIsTold)
{
    const auto form = open(current, false);
    form->show();
    // A blob that is not an archive leaves the server unable to give the file, so both save and
    // view must fail.
    admin.execute(QStringLiteral("update rq_file set f_blob = :b where f_id = :id"),
                  {{QStringLiteral("b"), QByteArrayLiteral("not an archive")}, {QStringLiteral("id"), currentFiles[0]}});
    const QString path = dir.filePath(QStringLiteral("gone.xml"));
    EXPECT_FALSE(form->saveCurrentFileTo(path));
    EXPECT_FALSE(QFile::exists(path));
    QTest::mouseClick(button(*form, "viewButton"), Qt::LeftButton);
    // One box comes from the save and one from the view, and both carry the no-file text.
    ASSERT_EQ(prompts.boxes.size(), 2);
    for (const RecordingPrompts::Box &box : prompts.boxes) {
        EXPECT_EQ(box.caption, QStringLiteral("Vorlent"));
        EXPECT_EQ(box.text, NoticeReader::noFileText);
    }
    EXPECT_FALSE(QApplication::activeModalWidget()) << "no notice window";
}

TEST_F(FilesListWindow, DoubleClickOnAKindWithoutAWindowSaysSo)
{
    const auto form = open(current, false);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->setCurrentRow(3); // the user's PDF
    // The rectangle is taken after the window is exposed, so the view has been laid out.
    const QRect cell = grid(*form)->visualRect(model(*form)->index(3, 1));
    // A double click on a view follows a press on the same cell.
    QTest::mousePress(grid(*form)->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(grid(*form)->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid(*form)->viewport(), Qt::LeftButton, {}, cell.center());
    // Type 22 has no viewer window, so the double click gives exactly one message, built from its
    // type id and name.
    ASSERT_EQ(prompts.texts(), QStringList {NoticeReader::noViewerText(22, session.fileTypes.findStatusNameById(22))});
    EXPECT_TRUE(prompts.texts().first().contains(QStringLiteral("Пользовательский PDF")));
}

TEST_F(FilesListWindow, LostConnectionIsReportedAsSuchByViewAndSave)
{
    const auto form = open(current, false);
    form->show();
    ASSERT_TRUE(button(*form, "viewButton")->isEnabled());
    // After disconnecting, the settings point at port 1 on localhost, so any reconnect attempt is
    // expected to fail.
    session.connection.disconnect();
    session.connection.settings.port = 1;
    session.connection.settings.host = QStringLiteral("127.0.0.1");

    QTest::mouseClick(button(*form, "viewButton"), Qt::LeftButton);
    const QString path = dir.filePath(QStringLiteral("lost.xml"));
    // Registered before the save click: once the file dialog is modal it selects the target path
    // and accepts, so the save runs without a user.
    whenModal<QFileDialog>([&](QFileDialog *d) {
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(button(*form, "saveButton"), Qt::LeftButton);
    // The two error boxes, from view and save, must not carry the no-file text, so a lost
    // connection is reported differently from a missing file.
    ASSERT_EQ(prompts.boxes.size(), 2) << prompts.texts().join('|').toStdString();
    for (const RecordingPrompts::Box &box : prompts.boxes) {
        EXPECT_EQ(box.caption, QStringLiteral("Vorlent"));
        EXPECT_EQ(box.icon, UserPrompts::Icon::Error);
        EXPECT_NE(box.text, NoticeReader::noFileText);
        EXPECT_FALSE(box.text.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FilesListWindow, UnwritableTargetIsReportedAndLeavesNoFile)
{
    const auto form = open(current, false);
    // The parent folder does not exist, so the target cannot be opened for writing.
    const QString path = dir.filePath(QStringLiteral("missing-folder/n.xml"));
    EXPECT_FALSE(form->saveCurrentFileTo(path));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
}

TEST_F(FilesListWindow, ArchivedDocumentIsListedAndSavedFromTheArchive)
{
    EXPECT_EQ(model(*open(archived, false))->rowCount(), 0); // the current-documents call does not see it
    const auto form = open(archived, true);
    ASSERT_EQ(model(*form)->rowCount(), 1);
    EXPECT_EQ(model(*form)->fileId(0), archivedFile);
    EXPECT_EQ(cell(*form, 0, 1), QStringLiteral("Извещение о выдаче разрешения/свидетельства"));
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    ASSERT_TRUE(form->saveCurrentFileTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArrayLiteral("<archived/>"));
}

TEST_F(FilesListWindow, EscapeAndCloseButtonCloseTheWindow)
{
    auto form = open(current, false);
    form->show();
    // Escape and the close button both hide the dialog; the second show reuses the same object.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    form->show();
    QTest::mouseClick(button(*form, "closeButton"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // Only the result left by the close button is checked.
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

} // namespace
