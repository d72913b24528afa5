#include "gui/notices/FilesListModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

FileRow file(int id, int type, int minute)
{
    return {id, type, QDateTime(QDate(2026, 3, 1), QTime(10, minute)), QStringLiteral("_%1").arg(id)};
}

// Qt's own checks of the model hold with files loaded, their kinds and colours changed,
// another document's files loaded over them, and none.
TEST(FilesListModelTest, KeepsTheModelRulesThroughLoadsRecolouringAndEmptying)
{
    FilesListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setFiles({file(11, 3, 0), file(12, 8, 5), file(13, 9, 7)});
    ASSERT_EQ(model.rowCount(), 3);
    DocumentStatuses kinds;
    kinds.add(DocumentStatusInfo::createStatusInfo(8, "Разрешение", "-8-", ""));
    model.setTypeItems(kinds);
    model.setRowColors({Qt::white, Qt::black, Qt::yellow, Qt::blue});
    EXPECT_EQ(model.index(1, FilesListModel::TypeColumn).data().toString(), QStringLiteral("Разрешение"));
    EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    model.setFiles({file(21, 8, 1)});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.fileId(0), 21);
    model.setFiles({});
    EXPECT_EQ(model.rowCount(), 0);
    model.setTypeItems(kinds); // nothing to change in an empty list
}

} // namespace
