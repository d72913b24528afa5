/*
 * Tests the certificate manager window's delete button against a personal store in a temporary
 * folder. SetUp fills the store with one certificate added through CertificateStore::add and one
 * certificate file written straight into the store's folder under a name of its own. It then opens
 * the window over that folder with RecordingPrompts, so the tests can read every message box the
 * window raised. deleteRow makes a row of the personal list current and clicks the delete button.
 * The tests then check the recorded boxes, the file on disk and the rows left in the list.
 */
#include "ChildByName.h"
#include "RecordingPrompts.h"
#include "TestCertificates.h"

#include "certificates/Certificate.h"
#include "certificates/CertificateStore.h"
#include "certificates/CertificateView.h"
#include "gui/certificates/CertificateManagerWindow.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The manager over a personal store that holds one certificate the store added and one
// that was put there by hand under a name of its own.
class CertificateManagerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here returns from SetUp, and the test body is not run.
        CertificateStore store(dir.path(), CertificateStore::personal);
        ASSERT_TRUE(store.open());
        ASSERT_EQ(store.add(*Certificate::fromDer(issue(QStringLiteral("Новая Карта"), 1, 2)), false),
                  CertificateStore::AddResult::Added);
        QFile file(store.path() + QStringLiteral("/старая карта.cer"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This certificate started 400 days ago and its one year has already ended. The other one
        // started 1 day ago, so this one is the older, and the first test expects it on row 0.
        file.write(issue(QStringLiteral("Старая Карта"), 400, 1));
        file.close();
        // The full path is kept after close so the tests can check for the exact file the window
        // must delete, or remove it themselves.
        byHand = file.fileName();
        // The window is built only after both files are in place, so its list starts with two
        // rows.
        window = std::make_unique<CertificateManagerWindow>(dir.path(), prompts);
        list = child<QTreeWidget>(*window, "personalList");
    }

    QByteArray issue(const QString &name, int startedDaysAgo, long number) const
    {
        // Each certificate is valid for one year from its start; number is passed on unchanged to
        // the authority's issue.
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-startedDaysAgo);
        return ca.issue({{QStringLiteral("CN"), name}}, start, start.addYears(1), number);
    }

    void deleteRow(int row)
    {
        // The delete button acts on the current item, so the row is made current before the click.
        list->setCurrentItem(list->topLevelItem(row));
        QTest::mouseClick(child<QPushButton>(*window, "deleteButton"), Qt::LeftButton);
    }

    QTemporaryDir dir;
    TestCertificates::Authority ca {QStringLiteral("Тестовый УЦ")};
    RecordingPrompts prompts;
    QString byHand;
    std::unique_ptr<CertificateManagerWindow> window;
    QTreeWidget *list = nullptr;
};

TEST_F(CertificateManagerWindowTest, DeletesTheFileTheCertificateWasListedFrom)
{
    ASSERT_EQ(list->topLevelItemCount(), 2);
    ASSERT_TRUE(list->topLevelItem(0)->text(0).contains(QStringLiteral("Старая Карта"))) << "oldest first";
    deleteRow(0);
    // Exactly one box is expected: the question asked before deleting. The checks below show that
    // the deletion itself went through.
    EXPECT_EQ(prompts.boxes.size(), 1) << "the question only: " << prompts.texts().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(byHand));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_TRUE(list->topLevelItem(0)->text(0).contains(QStringLiteral("Новая Карта")));
}

TEST_F(CertificateManagerWindowTest, AFileThatCannotBeDeletedIsReported)
{
    // Removed behind the window's back after it listed the store.
    ASSERT_TRUE(QFile::remove(byHand));
    // The file is already gone, so the window's attempt to delete it fails.
    deleteRow(0);
    // Box 0 is the question and box 1 is the failure report.
    ASSERT_EQ(prompts.boxes.size(), 2) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(prompts.boxes[1].icon, UserPrompts::Icon::Error);
    EXPECT_TRUE(prompts.boxes[1].text.startsWith(CertificateView::deleteFailed(byHand)))
        << prompts.boxes[1].text.toStdString();
    // After the failure the list is read again from the store, which now holds only the added
    // certificate.
    EXPECT_EQ(list->topLevelItemCount(), 1) << "the list shows what the store holds";
}

} // namespace
