/*
 * Checks DocumentListModel, which shows document rows as one column per band. BandTextsRole yields
 * the list of texts of that band's fields, and fieldText reads a single field by its column name.
 * The fixture loads three rows, then status names, under a model tester that watches every test's
 * changes. The tests cover status names, date formats, an ЭДТ row's office in the current and
 * archive lists, alternating row colours, and replacing a page.
 */
#include "gui/main/DocumentListModel.h"
#include "server/DocumentStatuses.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Every field is filled from the id and one fixed moment, 2026-02-03 14:05:06, so each expected
// text can be derived.
DocumentRow row(int id, const char *type, int status)
{
    const QDateTime t(QDate(2026, 2, 3), QTime(14, 5, 6));
    DocumentRow d;
    d.rqId = id;
    d.dateOf = t;
    d.officeCode = QStringLiteral("06611");
    d.fileGuid = "GUID" + QString::number(id);
    d.remark = "ИСХ-" + QString::number(id);
    d.regNo = QStringLiteral("REG");
    d.status = status;
    d.declarationType = QString::fromUtf8(type);
    d.updated = t;
    d.goodsCount = 4;
    d.approved = t;
    d.lnp = QStringLiteral("ЛНП1");
    d.type = QStringLiteral("ЭГТД");
    return d;
}

class DocumentListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        statuses.add(DocumentStatusInfo::createStatusInfo(3, "Зарегистрирован", "-3-", ""));
        statuses.add(DocumentStatusInfo::createStatusInfo(8, "Выпуск разрешен", "-8-", ""));
        // Rows are loaded before the status names, so the names must also apply to rows already
        // present.
        model.setRows(rows);
        model.setStatusNames(statuses);
    }

    DocumentStatuses statuses;
    // Status 99 has no entry in statuses, so its number is shown instead of a name.
    const QList<DocumentRow> rows {row(1, "ЭГТД", 3), row(2, "ЭДТ", 8), row(3, "ЭДТ", 99)};
    // Built with the current-documents bands and true; the archive test builds one with the
    // archive bands and false, and there the ЭДТ office stays.
    DocumentListModel model {DocumentGridLayout::currentDocumentsBands(), true};
    // Qt's own checks of the model, through every test's loads, reloads and emptying.
    QAbstractItemModelTester tester {&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DocumentListModelTest, ShowsStatusNamesDatesAndBlanksTheOfficeOfEdt)
{
    EXPECT_EQ(model.rowCount(), 3);
    // Four columns, one per band of the current-documents layout.
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.fieldText(0, "rq_status"), QStringLiteral("Зарегистрирован"));
    EXPECT_EQ(model.fieldText(1, "rq_status"), QStringLiteral("Выпуск разрешен"));
    EXPECT_EQ(model.fieldText(2, "rq_status"), QStringLiteral("99"));
    EXPECT_EQ(model.fieldText(0, "rq_ptoid"), QStringLiteral("06611"));
    // Row 1 is ЭДТ, so its office is blank in this list although officeCode is set.
    EXPECT_EQ(model.fieldText(1, "rq_ptoid"), QString());
    // rq_dateof shows only the date; rq_update also shows the time.
    EXPECT_EQ(model.fieldText(0, "rq_dateof"), QStringLiteral("03.02.2026"));
    EXPECT_EQ(model.fieldText(0, "rq_update"), QStringLiteral("03.02.2026 14:05:06"));
    EXPECT_EQ(model.fieldText(0, "rq_datereg"), QString());
    // Band 0 holds date and office side by side; the hidden ЛНП never shows in band 1.
    EXPECT_EQ(model.data(model.index(0, 0), DocumentListModel::BandTextsRole).toStringList(),
              (QStringList {"03.02.2026", "06611"}));
    EXPECT_EQ(model.data(model.index(1, 1), DocumentListModel::BandTextsRole).toStringList(),
              (QStringList {"ЭДТ", "GUID2", "REG", "", "4", "ИСХ-2", "", "03.02.2026"}));
    EXPECT_EQ(model.data(model.index(1, 2), DocumentListModel::BandTextsRole).toStringList(),
              QStringList {"Выпуск разрешен"});
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, DocumentListModel::BandTextsRole).toStringList(),
              (QStringList {"Тип", "Идентификатор файла", "Регистрационный номер", "Дата рег.", "Товары",
                            "Исходящий номер документа", "Номер разрешения", "Дата разр."}));
}

TEST_F(DocumentListModelTest, ArchiveKeepsTheOfficeOfEdt)
{
    DocumentListModel archive(DocumentGridLayout::archiveBands(), false);
    QAbstractItemModelTester archiveTester(&archive, QAbstractItemModelTester::FailureReportingMode::Fatal);
    archive.setRows(rows);
    EXPECT_EQ(archive.fieldText(1, "rq_ptoid"), QStringLiteral("06611"));
    EXPECT_EQ(archive.headerData(0, Qt::Horizontal, DocumentListModel::BandTextsRole).toStringList(),
              (QStringList {"Дата", "Код ПТО"}));
}

TEST_F(DocumentListModelTest, RowsAlternateTheConfiguredStyles)
{
    // Trace of the checks below: rows 0 and 2 get background 0xFF0000 and foreground 0x00FF00, and
    // row 1 gets background 0x0000FF. Each integer is read as 0xRRGGBB.
    model.setRowStyles({0x0000FF, 0x00FF00}, {0xFF0000, -16777208});
    EXPECT_EQ(model.data(model.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 255));
    // The system's window-text colour is left to the palette where it reads well over the row;
    // the palette's black would not over blue.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(model.data(model.index(2, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    // Only the value behind rows 0 and 2's background changes, to a light grey. Row 1's foreground
    // then comes back invalid, which leaves it to the view's palette.
    model.setRowStyles({0x0000FF, 0x00FF00}, {0xEFEFEF, -16777208});
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::ForegroundRole).isValid());
}

TEST_F(DocumentListModelTest, ANewPageReplacesTheRowsWithAReset)
{
    // A new page must arrive as one model reset, not as row insertions.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setRows({row(9, "ЭГТД", 3)});
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.row(0)->rqId, 9);
    // Rows past the end give nullptr, and their field texts are empty.
    EXPECT_EQ(model.row(1), nullptr);
    EXPECT_EQ(model.fieldText(0, "rq_remark"), QStringLiteral("ИСХ-9"));
    EXPECT_EQ(model.fieldText(1, "rq_remark"), QString());
    // An empty page also resets, once more.
    model.setRows({});
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
