// Every window and dialog at the size it opens with: no label, button or grid header text is cut
// (measured with the widgets' font metrics). CTest runs this binary at scale factor 1 and 2.
#include "DarkPalette.h"
#include "GuaranteeUiFixture.h"
#include "LoggedInMainWindow.h"
#include "RecordingPrompts.h"
#include "SendingFixture.h"
#include "TextFit.h"

#include "document/Document.h"
#include "gui/certificates/CertificateManagerWindow.h"
#include "gui/guarantee/GuaranteeDialog.h"
#include "gui/guarantee/GuaranteeErrorListDialog.h"
#include "gui/guarantee/SelectContractDialog.h"
#include "gui/guarantee/SelectVehicleDialog.h"
#include "gui/login/LoginDialog.h"
#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/messages/MessageListViewer.h"
#include "gui/messages/SimpleMessageViewer.h"
#include "gui/notices/FilesListDialog.h"
#include "gui/notices/NoticeWindow.h"
#include "gui/search/EpiSearchDialog.h"
#include "gui/submission/OutboxWindow.h"
#include "gui/submission/SelectDeclarationDialog.h"
#include "gui/submission/SelectRouteDialog.h"
#include "gui/submission/SendDocumentDialog.h"
#include "guarantee/GuaranteeSearch.h"
#include "guarantee/LocalDatabase.h"
#include "NoticeFixtures.h"
#include "submission/OutboxLedger.h"
#include "submission/RouteChoice.h"
#include "submission/SendingChoice.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The window shown at its own size, and each page of each of its tab widgets in turn: every
// text that does not fit, one line each.
void expectFits(QWidget &window, const QString &name)
{
    // Showing the window and waiting until it is exposed lets the layouts run. processEvents then
    // flushes pending resize and layout events, so the measured geometry is the one the user sees.
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    QStringList failures = TextFit::failures(window);
    // Only the current page of a tab widget is visible. The loop shows each other page in turn,
    // measures that page's widget alone and prefixes each failure with the tab's label.
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            // The current page was already measured with the whole window, and disabled pages are
            // skipped. A tab widget is not visible when an ancestor is hidden, for example when it
            // sits on a page of an outer tab widget that is not current.
            if (page == shown || !tabs->isTabEnabled(page) || !tabs->isVisible())
                continue;
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            for (const QString &f : TextFit::failures(*tabs->widget(page)))
                failures << tabs->tabText(page) + QStringLiteral(": ") + f;
        }
        // The page that was shown first is restored, so later tab widgets and later measures see
        // the window as it opened.
        tabs->setCurrentIndex(shown);
    }
    // A text reached by more than one pass with the same prefix is listed once.
    failures.removeDuplicates();
    // The scale is part of the message because CTest runs the binary at two scale factors, and one
    // failure report would otherwise look like the other.
    EXPECT_TRUE(failures.isEmpty()) << name.toStdString() << " at scale " << window.devicePixelRatio() << ":\n  "
                                    << failures.join(QStringLiteral("\n  ")).toStdString();
}

// The main window of the demo user at its default size, every tab, and the windows it opens
// over its lists.
using MainWindowTextFit = LoggedInMainWindow;

TEST_F(MainWindowTextFit, EveryTabAndTheFilesList)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    expectFits(*form, QStringLiteral("main window"));
    // The default size is pinned here. A different size changes what fits, so this expectation and
    // the fit results move together.
    EXPECT_EQ(form->size(), QSize(984, 662));

    // The files list is opened for the document that is selected after login. The ASSERT stops the
    // test if the list came up with no selected row.
    const DocumentRow *row = child<DocumentListPanel>("documentsPanel")->selectedRow();
    ASSERT_TRUE(row);
    FilesListDialog files(form.get(), form->session(), prompts, row->rqId, row->fileGuid, false);
    // The dialog's file type choices are filled from the session before measuring, as the main
    // window would fill them.
    files.setTypeItems(form->session().fileTypes);
    expectFits(files, QStringLiteral("files list"));
}

// The colour a grid row's text is drawn in over the colour behind it, as the views draw them.
double rowContrast(const QAbstractItemModel &model, int row, const QPalette &palette)
{
    // When the model gives no background or foreground for a row, the view draws with the
    // palette's Base and Text colours. The same fallbacks are used here, so the contrast is the
    // one on screen.
    const QVariant background = model.index(row, 0).data(Qt::BackgroundRole);
    const QVariant text = model.index(row, 0).data(Qt::ForegroundRole);
    return RowColors::contrast(background.isValid() ? background.value<QColor>() : palette.color(QPalette::Base),
                               text.isValid() ? text.value<QColor>() : palette.color(QPalette::Text));
}

// On a dark desktop the default row colours (white and light grey) keep dark text, in the lists,
// in the settings tab's samples and in the files list; the texts still fit.
TEST_F(MainWindowTextFit, RowsReadOnADarkPalette)
{
    // The dark palette object lives until the end of the test, so the window and dialogs below are
    // all built while it exists.
    const DarkPalette dark;
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    expectFits(*form, QStringLiteral("main window, dark"));
    auto *view = child<QTableView>("documentsView");
    ASSERT_GT(view->model()->rowCount(), 1);
    // Rows 0 and 1 cover both the even and the odd row style.
    for (int row : {0, 1})
        EXPECT_GE(rowContrast(*view->model(), row, view->palette()), RowColors::minimumContrast) << row;
    // The settings tab shows each row style as a line edit, so its Base and Text colours are the
    // pair a row gets.
    for (const char *name : {"evenSample", "oddSample"}) {
        const QPalette sample = child<QLineEdit>(name)->palette();
        EXPECT_GE(RowColors::contrast(sample.color(QPalette::Base), sample.color(QPalette::Text)),
                  RowColors::minimumContrast)
            << name;
    }

    const DocumentRow *row = child<DocumentListPanel>("documentsPanel")->selectedRow();
    ASSERT_TRUE(row);
    FilesListDialog files(form.get(), form->session(), prompts, row->rqId, row->fileGuid, false);
    files.setTypeItems(form->session().fileTypes);
    files.setRowColors(rowColorsOf(defaultEvenRowStyle, defaultOddRowStyle)); // the settings file names none
    expectFits(files, QStringLiteral("files list, dark"));
    auto *grid = ::child<QTableView>(files, "grid");
    ASSERT_GT(grid->model()->rowCount(), 0);
    // Every file row of the grid is checked, not only the first two.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        EXPECT_GE(rowContrast(*grid->model(), r, grid->palette()), RowColors::minimumContrast) << r;
}

// The measure itself: a cut label or button is reported, a wrapped or elided one is not.
TEST(WindowTextFit, TheMeasureFindsCutTextsOnly)
{
    // The measure is tested on its own window, away from any real form, so only the four widgets
    // below can fail.
    const QString text = QStringLiteral("Срок действия полиса");
    QWidget window;
    auto *cut = new QLabel(text, &window);
    auto *wrapped = new QLabel(text, &window);
    wrapped->setWordWrap(true);
    // The elided text is short enough for the narrow width, so it must not be reported.
    auto *elided = new QLabel(QStringLiteral("Срок…"), &window);
    auto *button = new QPushButton(text, &window);
    // Half the text's advance leaves the single-line label and the button too narrow. If the text
    // is 200 px wide, narrow is 100.
    const int narrow = QFontMetrics(cut->font()).horizontalAdvance(text) / 2;
    cut->setGeometry(0, 0, narrow, 40);
    // The word-wrapping label gets 20 px more and 60 px of height, room for its lines once
    // wrapped.
    wrapped->setGeometry(0, 50, narrow + 20, 60);
    elided->setGeometry(0, 120, narrow, 40);
    button->setGeometry(0, 170, narrow, 30);
    window.resize(400, 220);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList failures = TextFit::failures(window);
    // Exactly two failures are expected: the cut label and the button. The wrapped and the elided
    // labels pass.
    ASSERT_EQ(failures.size(), 2) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("QLabel"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("QPushButton"))) << failures[1].toStdString();

    wrapped->resize(narrow + 20, QFontMetrics(wrapped->font()).height()); // one line high: cut below
    // The third failure is the wrapped label, now cut off below its first line.
    EXPECT_EQ(TextFit::failures(window).size(), 3);
}

TEST(WindowTextFit, LoginDialog)
{
    // A default session with no connection is enough to build and measure the dialog.
    Session session;
    RecordingPrompts prompts;
    LoginDialog dialog(
        session, prompts, [] {}, [](QWidget *) {});
    expectFits(dialog, QStringLiteral("login dialog"));
}

TEST(WindowTextFit, EveryNoticeWindow)
{
    for (const auto &[code, name] : NoticeFixtures::everyKind) {
        // There is one window for each notice kind in the fixture list. A null window means no
        // viewer was made for that code.
        const std::unique_ptr<NoticeWindow> window = createFileViewer(nullptr, code, NoticeFixtures::read(name));
        ASSERT_TRUE(window) << name;
        expectFits(*window, QStringLiteral("notice %1 (%2)").arg(code).arg(QString::fromUtf8(name)));
        // The control log's columns fill its width without scrolling sideways.
        if (auto *grid = window->findChild<QTableView *>(QStringLiteral("errorGrid"))) {
            // A visible horizontal scroll bar would mean the columns are wider than the grid.
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << name;
        }
    }
}

TEST(WindowTextFit, MessageViewers)
{
    // The server message list is measured as it opens, with nothing loaded.
    MessageListViewer list(nullptr, 0);
    expectFits(list, QStringLiteral("server messages"));
    // A single message is built from a number, its text and its title, as SimpleMessageViewer
    // takes them.
    SimpleMessageViewer single(nullptr, {7, QStringLiteral("Срок действия сертификата истекает через 3 дня."),
                                         QStringLiteral("Сертификат")});
    expectFits(single, QStringLiteral("message template"));
}

TEST(WindowTextFit, CertificateManager)
{
    QTemporaryDir dir;
    RecordingPrompts prompts;
    // An empty temporary folder gives the manager empty stores, so the measure covers the window's
    // own labels and buttons.
    CertificateManagerWindow window(dir.path(), prompts);
    expectFits(window, QStringLiteral("certificate manager"));
}

TEST(WindowTextFit, EpiSearchDialog)
{
    EpiSearchDialog dialog(nullptr);
    expectFits(dialog, QStringLiteral("preliminary information search"));
}

class GuaranteeTextFit : public GuaranteeUiTest
{
protected:
    // The pick-lists need a connection to the fixture's local database file.
    LocalDatabase db {file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
};

TEST_F(GuaranteeTextFit, GuaranteeDialogAndItsPickLists)
{
    // The waiver check always answers no, so the dialog opens as it would for a number with no
    // waiver.
    GuaranteeDialog dialog(nullptr, prompts, setup, nullptr, QStringLiteral("06650/161226/0000001"),
                           [](const QString &) { return false; });
    expectFits(dialog, QStringLiteral("guarantee dialog"));

    // The same enterprise and contract types are used here as in the pick-list tests, so the list
    // has rows to measure.
    SelectContractDialog contracts(nullptr, prompts, db.connection(), 1, QString::fromLatin1(GuaranteeSearch::carrierContractTypes));
    expectFits(contracts, QStringLiteral("contract pick-list"));
    // The last argument 1 opens the trailer list of the demo contract.
    SelectVehicleDialog vehicles(nullptr, prompts, db.connection(), GuaranteeDemoKeys::contract, 1);
    expectFits(vehicles, QStringLiteral("vehicle pick-list"));

    GuaranteeErrorListDialog errors(nullptr, QStringLiteral("Сведения о перевозчике не полны"));
    expectFits(errors, QStringLiteral("guarantee error list"));
}

using SubmissionTextFit = SendingTest;

TEST_F(SubmissionTextFit, SendingRouteAndDeclarationDialogs)
{
    // The offices and the single declaration are what the sending dialogs list, so their texts are
    // measured with real rows.
    calls.offices = {{QStringLiteral("06111"), QStringLiteral("Дорвань")},
                     {QStringLiteral("06611"), QStringLiteral("Велигорск")}};
    calls.dtList = {{QDateTime(QDate(2026, 3, 1), QTime(10, 0)), "ДТ-1", "F1", "DOC-GUID-1", "R1"}};
    auto doc = load(QStringLiteral("esad-im-default.xml"));
    SendingChoice sending(*doc, true, calls);
    SendDocumentDialog send(nullptr, sending);
    expectFits(send, QStringLiteral("new document"));

    auto work = load(QStringLiteral("work-process-default.xml"));
    SelectDeclarationDialog declarations(nullptr, *work, calls);
    expectFits(declarations, QStringLiteral("declaration pick-list"));

    // The document is read from the signing tests' folder and loaded under the name epi.xml.
    auto epi = load(QStringLiteral("../signing/esad-epi.xml"), QStringLiteral("epi.xml"));
    RouteChoice route(*epi, calls);
    SelectRouteDialog routes(nullptr, route);
    expectFits(routes, QStringLiteral("route choice"));

    OutboxLedger ledger;
    // this-> is needed because the local OutboxWindow named outbox hides the fixture's member from
    // its own declaration onwards.
    OutboxWindow outbox(nullptr, ledger, this->outbox.path(), [](const QString &) {});
    expectFits(outbox, QStringLiteral("outbox"));
}

} // namespace
