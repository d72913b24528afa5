// The demo user's lists in the window at its default size, measured with the grid's own fonts:
// dates, office codes and status names (and their captions) are never cut while the grid has
// room, and the grid still spans exactly its width.
#include "LoggedInMainWindow.h"
#include "gui/main/DocumentGridLayout.h"
#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class DocumentGridFit : public LoggedInMainWindow
{
protected:
    void SetUp() override
    {
        LoggedInMainWindow::SetUp();
        m_font = QApplication::font();
    }
    void TearDown() override
    {
        LoggedInMainWindow::TearDown();
        QApplication::setFont(m_font);
    }

    // Every whole-value column of every row of the panel's page, and its caption: fits its cell.
    void expectWholeValuesFit(const char *panelName, const char *viewName)
    {
        auto *panel = child<DocumentListPanel>(panelName);
        auto *view = child<QTableView>(viewName);
        child<QTabWidget>("tabs")->setCurrentWidget(panel);
        QApplication::processEvents();
        const DocumentListModel *model = panel->model();
        ASSERT_GT(model->rowCount(), 0) << panelName;
        QHeaderView *header = view->horizontalHeader();

        // The grid spans its width, no more.
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << panelName;
        EXPECT_EQ(header->length(), view->viewport()->width()) << panelName;

        QFont bold = view->font();
        bold.setBold(true);
        const QFontMetrics plain(view->font()), boldMetrics(bold), captions(header->font());
        const int padding = 2 * DocumentGridLayout::cellPadding;
        int checked = 0;
        for (int band = 0; band < model->bands().size(); ++band) {
            const QRect section(header->sectionViewportPosition(band), 0, header->sectionSize(band), 40);
            for (const GridCell &cell : DocumentGridLayout::bandCells(model->bands()[band], section)) {
                const GridField &f = *cell.field;
                EXPECT_GT(cell.rect.width(), 0) << f.caption.toStdString();
                if (f.wholeValues.isEmpty())
                    continue;
                EXPECT_LE(captions.horizontalAdvance(f.caption) + padding, cell.rect.width()) << f.caption.toStdString();
                QStringList texts = f.wholeValues;
                for (int row = 0; row < model->rowCount(); ++row)
                    texts << (f.wrap ? model->fieldText(row, f.field).split(u' ') : QStringList {model->fieldText(row, f.field)});
                for (const QString &text : texts) {
                    EXPECT_LE((f.bold ? boldMetrics : plain).horizontalAdvance(text) + padding, cell.rect.width())
                        << panelName << " " << f.caption.toStdString() << ": " << text.toStdString();
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, model->rowCount() * 5) << panelName;
    }

private:
    QFont m_font;
};

// The default size, with DejaVu Sans at the sizes desktops use.
TEST_F(DocumentGridFit, DatesOfficeCodesAndStatusNamesShowWholeAtTheDefaultSize)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_EQ(form->size(), QSize(984, 662));
    for (int points : {9, 10, 11}) {
        SCOPED_TRACE(points);
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
        QApplication::processEvents();
        ASSERT_TRUE(QFontInfo(child<QTableView>("documentsView")->font()).family().startsWith("DejaVu Sans"));
        expectWholeValuesFit("documentsPanel", "documentsView");
        expectWholeValuesFit("archivePanel", "archiveDocumentsView");
    }
}

// Wider, the last band takes the room; narrower than the needs, the grown bands give back
// (down to their own widths), and the grid still spans its width.
TEST_F(DocumentGridFit, TheGridSpansItsWidthAtAnySize)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto *panel = child<DocumentListPanel>("documentsPanel");
    auto *view = child<QTableView>("documentsView");
    QHeaderView *header = view->horizontalHeader();
    const int last = header->count() - 1;
    const auto sections = [&] {
        QList<int> sizes;
        for (int band = 0; band < header->count(); ++band)
            sizes << header->sectionSize(band);
        return sizes;
    };
    const QList<int> atDefault = sections();
    const int status = 2;
    ASSERT_GT(atDefault[status], panel->model()->bands()[status].width) << "the status names need more than the band's own width";

    form->resize(1400, 662);
    QApplication::processEvents();
    const QList<int> wide = sections();
    EXPECT_EQ(wide.mid(0, last), atDefault.mid(0, last));
    EXPECT_EQ(wide[last], atDefault[last] + 1400 - 984);
    EXPECT_EQ(header->length(), view->viewport()->width());

    // Less room than the status names need: the status band gives back, not below its own width.
    const int lastNeeds = panel->model()->bands()[last].bothRows.first().minimum;
    const int statusGrowth = atDefault[status] - panel->model()->bands()[status].width;
    form->resize(984 - (atDefault[last] - lastNeeds) - statusGrowth / 2, 662);
    QApplication::processEvents();
    EXPECT_LT(header->sectionSize(status), atDefault[status]);
    EXPECT_GE(header->sectionSize(status), panel->model()->bands()[status].width);
    EXPECT_EQ(header->length(), view->viewport()->width());
}

} // namespace
