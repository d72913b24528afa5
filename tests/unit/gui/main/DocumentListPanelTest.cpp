/*
 * Checks DocumentListPanel, the widget around a document table with search and paging. A
 * parameterised test builds both kinds and finds their children by object name, with the archive's
 * names prefixed. Other tests drive paging through reload with a stub read callback. They also
 * check that the selected document survives reloads, and that Enter or a double click activates a
 * row.
 */
#include "ChildByName.h"
#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Kind = DocumentListPanel::Kind;

// Builds ЭДТ rows that carry only an id, an office and a remark "ИСХ-<id>".
QList<DocumentRow> page(std::initializer_list<int> ids)
{
    QList<DocumentRow> rows;
    for (const int id : ids) {
        DocumentRow row;
        row.rqId = id;
        row.officeCode = QStringLiteral("06611");
        row.declarationType = QStringLiteral("ЭДТ");
        row.remark = "ИСХ-" + QString::number(id);
        rows.append(row);
    }
    return rows;
}

struct PanelCase {
    const char *name;
    Kind kind;
    const char *prefix; // of the children's object names
    int searchMaxLength;
    bool hiddenUntilLogin;
    QString officeOfEdt;
    QString officeCaption;
};

class DocumentListPanelKinds : public ::testing::TestWithParam<PanelCase>
{
};

TEST_P(DocumentListPanelKinds, DifferOnlyWhereTheListsDo)
{
    const PanelCase &c = GetParam();
    DocumentListPanel panel(c.kind);
    // An empty prefix keeps the base name; "archive" with "searchEdit" gives "archiveSearchEdit".
    const auto name = [&c](const char *base) {
        QString n = QString::fromLatin1(base);
        if (*c.prefix)
            n = QString::fromLatin1(c.prefix) + n[0].toUpper() + n.mid(1);
        return n;
    };
    auto *search = child<QLineEdit>(panel, name("searchEdit"));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->maxLength(), c.searchMaxLength);
    for (const char *paging : {"pageLabel", "prevPageButton", "firstPageButton", "nextPageButton"}) {
        QWidget *w = panel.findChild<QWidget *>(name(paging));
        ASSERT_TRUE(w) << paging;
        // The current-documents list hides its paging controls and search until showPaging; the
        // archive shows them from the start.
        EXPECT_EQ(w->isHidden(), c.hiddenUntilLogin) << paging;
    }
    EXPECT_EQ(search->isHidden(), c.hiddenUntilLogin);
    panel.showPaging();
    EXPECT_FALSE(search->isHidden());
    EXPECT_EQ(child<QPushButton>(panel, name("firstPageButton"))->text(), QStringLiteral("В начало"));

    // The row is ЭДТ, so its office is blank in the current list and kept in the archive; band 0's
    // second caption also differs.
    panel.model()->setRows(page({1}));
    EXPECT_EQ(panel.model()->fieldText(0, "rq_ptoid"), c.officeOfEdt);
    EXPECT_EQ(panel.model()->headerData(0, Qt::Horizontal, DocumentListModel::BandTextsRole).toStringList().value(1),
              c.officeCaption);
}

const PanelCase panelCases[] {
    {"CurrentDocuments", Kind::CurrentDocuments, "", 18, true, QString(), QStringLiteral("ПТО")},
    {"Archive", Kind::Archive, "archive", 20, false, QStringLiteral("06611"), QStringLiteral("Код ПТО")},
};

// Each instance is named after its case, e.g.
// Lists/DocumentListPanelKinds.DifferOnlyWhereTheListsDo/Archive.
INSTANTIATE_TEST_SUITE_P(Lists, DocumentListPanelKinds, ::testing::ValuesIn(panelCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DocumentListPanelTest, PagingAsksForThePageAndShowsItsText)
{
    DocumentListPanel panel(Kind::Archive);
    panel.showPaging();
    QSignalSpy asked(&panel, &DocumentListPanel::pageRequested);
    QList<int> skips;
    // Records each requested skip and returns 50 rows whose ids run from skip+1, e.g. 51..100 for
    // skip 50.
    const auto read = [&skips](const QString &, int skip) {
        skips << skip;
        QList<DocumentRow> rows;
        for (int i = 0; i < 50; ++i)
            rows += page({skip + i + 1});
        return rows;
    };
    // reload calls read with the search text and the current skip; updatePaging then sets the
    // label and buttons from what was loaded.
    panel.reload(read);
    panel.updatePaging();
    auto *next = child<QPushButton>(panel, QStringLiteral("archiveNextPageButton"));
    auto *label = child<QLabel>(panel, QStringLiteral("archivePageLabel"));
    ASSERT_TRUE(next && label);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(child<QPushButton>(panel, QStringLiteral("archiveFilesButton"))->isEnabled());

    // The click raises pageRequested and advances skip by 50. Until the next reload the label
    // shows only the bare range "50 .. 100".
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(panel.skip(), 50);
    EXPECT_EQ(label->text(), QStringLiteral("50 .. 100"));
    panel.reload(read);
    panel.updatePaging();
    // Only reload calls read, once per call: at 0, then at 50 after the click.
    EXPECT_EQ(skips, (QList<int> {0, 50}));
    // After the reload the label counts from one: rows 51 to 100.
    EXPECT_EQ(label->text(), QStringLiteral("Показаны: с 51 по 100"));

    auto *search = child<QLineEdit>(panel, QStringLiteral("archiveSearchEdit"));
    search->setText(QStringLiteral("ИСХ"));
    // Return in the search box requests the page again from skip 0 with the typed text.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(asked.count(), 2);
    EXPECT_EQ(panel.skip(), 0);
    EXPECT_EQ(panel.searchText(), QStringLiteral("ИСХ"));
}

TEST(DocumentListPanelTest, ReloadKeepsTheSelectedDocumentAndAFailedReadEmptiesThePage)
{
    DocumentListPanel panel(Kind::CurrentDocuments);
    QSignalSpy selection(&panel, &DocumentListPanel::selectionChanged);
    QList<DocumentRow> next = page({9, 7, 5});
    const auto read = [&next](const QString &, int) { return next; };
    // With no earlier selection, reload selects the first row, id 9.
    panel.reload(read);
    ASSERT_TRUE(panel.selectedRow());
    EXPECT_EQ(panel.selectedRow()->rqId, 9);
    panel.selectDocument(5);
    EXPECT_EQ(panel.selectedRow()->rqId, 5);

    next = page({11, 9, 7, 5});
    // Document 5 is kept across the reload although its row moved from 2 to 3, and the view's
    // current index follows it.
    panel.reload(read);
    EXPECT_EQ(panel.selectedRow()->rqId, 5);
    EXPECT_EQ(child<QTableView>(panel, QStringLiteral("documentsView"))->currentIndex().row(), 3);
    panel.selectDocument(12345); // not on the page: the selection stays
    EXPECT_EQ(panel.selectedRow()->rqId, 5);

    next = page({11, 9});
    // Document 5 is gone from this page, so the selection falls back to the first row, id 11.
    panel.reload(read);
    EXPECT_EQ(panel.selectedRow()->rqId, 11);

    const int before = int(selection.count());
    // The read's exception leaves reload, but the page is emptied first and the loss of selection
    // is signalled.
    EXPECT_THROW(panel.reload([](const QString &, int) -> QList<DocumentRow> { throw std::runtime_error("lost"); }),
                 std::runtime_error);
    EXPECT_EQ(panel.model()->rowCount(), 0);
    EXPECT_EQ(panel.selectedRow(), nullptr);
    EXPECT_GT(selection.count(), before);
}

TEST(DocumentListPanelTest, EnterAndDoubleClickActivateTheRow)
{
    DocumentListPanel panel(Kind::Archive);
    panel.model()->setRows(page({1, 2}));
    QSignalSpy activated(&panel, &DocumentListPanel::rowActivated);
    auto *view = child<QTableView>(panel, QStringLiteral("archiveDocumentsView"));
    ASSERT_TRUE(view);
    // Return and Enter each activate the current row once.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Enter);
    EXPECT_EQ(activated.count(), 2);
    // The signal is emitted directly, so no real double click is needed to reach the panel's
    // handler.
    emit view->doubleClicked(panel.model()->index(1, 0));
    EXPECT_EQ(activated.count(), 3);
}

} // namespace
