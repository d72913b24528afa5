// The real client shows the permission notice of a declaration that the simulator released on
// its correction road, and copies its box D.
#include "E2eAccountTest.h"

#include "server/DocumentListCalls.h"
#include "server/SubmissionCalls.h"

#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString serial = QStringLiteral("2900000000000777");
const QString permissionCaption = QStringLiteral("Просмотр сведений о выдаче разрешения / свидетельства");

QRect geometry(const QString &windowId)
{
    QString out;
    e2e::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId}, &out, 5000);
    const auto value = [&](const char *key) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)), QRegularExpression::MultilineOption)
                .match(out);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

QString clipboardText()
{
    QString out;
    e2e::run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
             &out, 5000);
    return out;
}

using NoticesE2E = e2e::AccountTest;

TEST_F(NoticesE2E, ReleasedCorrectionOpensByDoubleClickAndCopiesBoxD)
{
    createAccount(QStringLiteral("e2e_notices"), 2, serial, QStringLiteral("ООО Демо-Логистик"), QStringLiteral("ЭГТД"));

    // A declaration whose outgoing number ends in 1: accepted with remarks, reviewed,
    // registered and released with a correction in box D.
    QTemporaryDir work;
    const QString archivePath = work.filePath(QStringLiteral("upload.zip"));
    QString output;
    ASSERT_EQ(e2e::runWithTokens(QStringLiteral("vorlent-doc"), {"pack", VORLENT_FIXTURES "/signing/esad-im.xml", archivePath, "--key", serial, "--signer", "library"},
                                 tokens.path(), &output),
              0)
        << output.toStdString();
    QFile archive(archivePath);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    Session session;
    session.connection.settings = ZotraTestServer::clientSettings();
    ASSERT_EQ(session.authorize(login, login, QString()), 1);
    UploadInfo upload;
    upload.selectedPTO = "06611";
    upload.fileId = "0E2E0000-0000-4000-8000-000000000081";
    upload.remark = "ИСХ-901";
    upload.docType = "ЭГТД";
    upload.g05 = 2;
    ASSERT_EQ(SubmissionCalls(session).sendNewDocument(upload, archive.readAll()).errCode, 0);
    for (int pass = 0; pass < 4; ++pass)
        ASSERT_EQ(e2e::runWithTokens(QStringLiteral("zotra-sim"),
                                     {"--once", "--env", qEnvironmentVariable("ZOTRA_ENV"), "--only", login}, tokens.path(), &output),
                  0)
            << output.toStdString();
    const QList<DocumentRow> rows = DocumentListCalls(session).currentPage(QString(), 0);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].status, 8);
    // "Копировать графу D" needs a permission number of 15 characters or more.
    ASSERT_GE(rows[0].appNo.size(), 15) << rows[0].appNo.toStdString();

    const QString main = start();
    ASSERT_FALSE(main.isEmpty());
    QThread::msleep(1500); // the first refresh fills the list

    // Double clicks down the left of the grid until the one document's row is hit; the
    // header and the empty area below the row open nothing.
    const QRect window = geometry(main);
    QString viewer;
    for (int y = 30; y < 200 && viewer.isEmpty(); y += 8) {
        e2e::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(window.x() + 120),
                                             QString::number(window.y() + y)});
        e2e::run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                             QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
        viewer = e2e::waitForWindow(permissionCaption, client->pid(), 600);
    }
    ASSERT_FALSE(viewer.isEmpty()) << "the permission window did not open";
    e2e::pressKey(viewer, QStringLiteral("Escape"));
    QDeadlineTimer closed(10000);
    while (!e2e::windows(permissionCaption, client->pid()).isEmpty() && !closed.hasExpired())
        QThread::msleep(200);
    ASSERT_TRUE(e2e::windows(permissionCaption, client->pid()).isEmpty());

    // The grid's pop-up menu from the keyboard: registration number, permission number, box D.
    e2e::pressKey(main, QStringLiteral("Menu"));
    QThread::msleep(500);
    for (const char *key : {"Down", "Down", "Down", "Return"}) {
        e2e::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
        QThread::msleep(200);
    }
    QString copied;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && (copied = clipboardText()).isEmpty())
        QThread::msleep(200);
    EXPECT_EQ(copied, QStringLiteral("Графа 31: уточнено описание товара\nГрафа 33: код товара изменен\n"
                                     "Графа 47: таможенные платежи пересчитаны\n"));
    EXPECT_TRUE(client->stop());
}

} // namespace
