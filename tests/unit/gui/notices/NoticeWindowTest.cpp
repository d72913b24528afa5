/*
 * Checks the notice windows that createFileViewer builds from a kind code and fixture bytes. It
 * compares each window with the NoticeView it exposes: field values and labels, panel visibility,
 * the text and control-log parts, the remarks button and the sizing rules. It also checks the
 * kinds that give no window, the modal control log opened from remarks, the four type icons, and
 * the alignment of the permission panels.
 */
#include "ChildByName.h"
#include "NoticeFixtures.h"
#include "gui/notices/ControlLogModel.h"
#include "gui/notices/NoticeWindow.h"
#include "notices/NoticeReader.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Reads what a field widget shows; any type other than QLineEdit or QTextEdit reads as empty, so
// its value check fails.
QString shownText(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return text->toPlainText();
    return {};
}

// Opens the window, checks that it shows every value of its view under its label, and closes
// it with Esc.
void openCheckAndClose(int code, const char *name)
{
    // Failures name the fixture and the code it was opened as.
    SCOPED_TRACE(std::string(name) + " as " + std::to_string(code));
    const std::unique_ptr<NoticeWindow> window = createFileViewer(nullptr, code, NoticeFixtures::read(name));
    ASSERT_TRUE(window);
    const NoticeView &view = window->view();
    EXPECT_EQ(window->windowTitle(), view.caption);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Focus starts on the close button.
    EXPECT_TRUE(child<QPushButton>(*window, "closeButton")->hasFocus());
    for (const NoticeField &f : view.fields) {
        auto *box = child<QWidget>(*window, f.id);
        auto *label = child<QLabel>(*window, f.id + QStringLiteral("Label"));
        ASSERT_TRUE(box && label) << f.id.toStdString();
        EXPECT_EQ(shownText(box), f.value) << f.id.toStdString();
        EXPECT_EQ(label->text(), f.label) << f.id.toStdString();
        // A field with no panel always shows; one tied to a panel shows only if that is the view's
        // panel.
        const bool panelShown = f.panel.isEmpty() || f.panel == view.panel;
        // A hidden field's box stays invisible even when its label shows, because the label
        // depends only on the panel.
        EXPECT_EQ(box->isVisible(), !f.hidden && panelShown) << f.id.toStdString();
        EXPECT_EQ(label->isVisible(), panelShown) << f.id.toStdString();
    }
    if (view.text) {
        EXPECT_EQ(child<QLabel>(*window, "titleLabel")->text(), *view.title);
        EXPECT_EQ(child<QTextEdit>(*window, "textBox")->toPlainText(), *view.text);
    }
    if (view.layout == NoticeLayout::ControlLog) {
        EXPECT_EQ(child<QTextEdit>(*window, "headerBox")->toPlainText(), view.header);
        EXPECT_EQ(child<QTableView>(*window, "errorGrid")->model()->rowCount(), view.rows.size());
    }
    // findChild is used because windows without remarks may lack the button; a missing button then
    // counts as not visible.
    auto *remarks = window->findChild<QPushButton *>(QStringLiteral("remarksButton"));
    EXPECT_EQ(remarks && remarks->isVisible(), view.remarks.has_value());
    if (view.remarks) {
        EXPECT_EQ(remarks->text(), *view.remarks);
    }
    // Requirement layouts are resizable and at least as wide as the view; every other layout is
    // fixed at the view's size.
    if (view.layout == NoticeLayout::Requirement || view.layout == NoticeLayout::Requirement28) {
        EXPECT_GE(window->width(), view.width);
        EXPECT_LT(window->minimumWidth(), window->maximumWidth());
    } else {
        EXPECT_EQ(window->size(), QSize(view.width, view.height));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
    }
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST(NoticeWindow, EveryKindOpensWithItsViewAndClosesWithEscape)
{
    // Each entry pairs a kind code with its fixture's name.
    for (const auto &[code, name] : NoticeFixtures::everyKind)
        openCheckAndClose(code, name);
}

TEST(NoticeWindow, KindsWithoutAWindowGiveNone)
{
    // The same valid fixture is refused for these codes, so a null result depends on the code
    // alone.
    for (int code : {0, -1, 4, 12, 13, 14, 21, 22, 71, 72, 77})
        EXPECT_FALSE(createFileViewer(nullptr, code, NoticeFixtures::read("acceptance.xml"))) << code;
}

TEST(NoticeWindow, CloseButtonClosesAndSwitchedLabelsShow)
{
    const std::unique_ptr<NoticeWindow> window = createFileViewer(nullptr, 80, NoticeFixtures::read("epi-release-refused.xml"));
    window->show();
    // For code 80 this fixture switches the registration number's label to the refusal reason, and
    // the box holds that reason.
    EXPECT_EQ(child<QLabel>(*window, "cxRegistrationNumberLabel")->text(), QStringLiteral("Причина отказа"));
    EXPECT_EQ(child<QLineEdit>(*window, "cxRegistrationNumber")->text(), QStringLiteral("Товары подлежат досмотру"));
    QTest::mouseClick(child<QPushButton>(*window, "closeButton"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST(NoticeWindow, RemarksButtonOpensTheControlLogAboveTheNotice)
{
    const std::unique_ptr<NoticeWindow> window = createFileViewer(nullptr, 3, NoticeFixtures::read("acceptance.xml"));
    window->show();
    QString caption, header;
    int rows = -1;
    QIcon firstIcon;
    // Queued before the click, this runs inside the modal log's event loop while the click is
    // still blocked. Rows stays -1 if no modal NoticeWindow is found, so the checks below fail.
    // Esc closes the log so the click can return.
    QTimer::singleShot(0, [&] {
        auto *log = dynamic_cast<NoticeWindow *>(QApplication::activeModalWidget());
        if (!log)
            return;
        caption = log->windowTitle();
        header = child<QTextEdit>(*log, "headerBox")->toPlainText();
        QAbstractItemModel *model = child<QTableView>(*log, "errorGrid")->model();
        rows = model->rowCount();
        firstIcon = model->index(0, ControlLogModel::TypeColumn).data(Qt::DecorationRole).value<QIcon>();
        QTest::keyClick(log, Qt::Key_Escape);
    });
    QTest::mouseClick(child<QPushButton>(*window, "remarksButton"), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Протокол ошибок ФЛК"));
    EXPECT_EQ(header, QStringLiteral("Дата контроля : 05.03.2026 11:00:00"));
    EXPECT_EQ(rows, 4);
    EXPECT_FALSE(firstIcon.isNull());
    // Closing the log leaves the notice itself open.
    EXPECT_TRUE(window->isVisible());
}

TEST(NoticeWindow, TypeIconsAreFourDistinctPictures)
{
    QList<qint64> keys;
    for (const char *type : {"0", "1", "2", "3"}) {
        const QIcon icon = ControlLogModel::typeIcon(QString::fromLatin1(type));
        ASSERT_FALSE(icon.isNull()) << type;
        // Icons are compared through the cache keys of their 16×16 pixmaps; the loops below check
        // all six pairs.
        keys << icon.pixmap(16, 16).cacheKey();
    }
    for (qsizetype i = 0; i < keys.size(); ++i)
        for (qsizetype j = i + 1; j < keys.size(); ++j)
            EXPECT_NE(keys[i], keys[j]);
    // An empty type and "4" have no icon.
    EXPECT_TRUE(ControlLogModel::typeIcon(QString()).isNull());
    EXPECT_TRUE(ControlLogModel::typeIcon(QStringLiteral("4")).isNull());
}

TEST(NoticeWindow, PermissionPanelsShowOneAtATime)
{
    const std::unique_ptr<NoticeWindow> correction = createFileViewer(nullptr, 8, NoticeFixtures::read("permission-correction.xml"));
    correction->show();
    EXPECT_TRUE(child<QWidget>(*correction, "corrPanel")->isVisible());
    EXPECT_FALSE(child<QWidget>(*correction, "tdPanel")->isVisible());
    // The LNP field is hidden while its label still shows.
    EXPECT_FALSE(child<QLineEdit>(*correction, "cxPermissionLNP")->isVisible());
    EXPECT_TRUE(child<QLabel>(*correction, "cxPermissionLNPLabel")->isVisible());
    // The window's copy text must match what NoticeReader reads from the same bytes.
    EXPECT_EQ(correction->copyText(), NoticeReader::read(8, NoticeFixtures::read("permission-correction.xml"))->copyText);

    const std::unique_ptr<NoticeWindow> transit = createFileViewer(nullptr, 8, NoticeFixtures::read("permission-transit.xml"));
    transit->show();
    EXPECT_TRUE(child<QWidget>(*transit, "tdPanel")->isVisible());
    EXPECT_FALSE(child<QWidget>(*transit, "corrPanel")->isVisible());
    EXPECT_TRUE(transit->copyText().isEmpty());

    // The labels of the fields above a panel and of the panel's own line up.
    for (NoticeWindow *window : {correction.get(), transit.get()}) {
        QSet<int> labelRights, fieldLefts;
        // Collects, in window coordinates, the right edge of each visible label and the left edge
        // of each visible field. One value in each set means they all line up.
        for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
            auto *label = window->findChild<QLabel *>(field->objectName() + "Label");
            if (!label || !label->isVisible())
                continue;
            labelRights << label->mapTo(window, label->rect().topRight()).x();
            if (field->isVisible())
                fieldLefts << field->mapTo(window, QPoint(0, 0)).x();
        }
        EXPECT_EQ(labelRights.size(), 1);
        EXPECT_EQ(fieldLefts.size(), 1);
    }
}

} // namespace
