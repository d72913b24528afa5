// The real client shows the permission notice of a declaration that the simulator released on
// its correction road, and copies its box D.
#include "E2eSupport.h"
#include "ZotraTestServer.h"

#include "document/SigningToken.h"
#include "server/DocumentListCalls.h"
#include "server/SubmissionCalls.h"

#include <QCoreApplication>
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

class NoticesE2E : public ZotraSessionTest {};

TEST_F(NoticesE2E, ReleasedCorrectionOpensByDoubleClickAndCopiesBoxD)
{
    if (!e2e::haveDisplay())
        GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
    const QString login = QStringLiteral("e2e_notices_%1").arg(QCoreApplication::applicationPid());
    const int csId = ZotraTestServer::createCustomer(admin, login, login, 2);
    admin.execute(QStringLiteral("update customer set cs_keyserial = :key where cs_id = :cs"), {{"key", serial}, {"cs", csId}});
    admin.execute(QStringLiteral("insert into permission (cs_id, docType, dateOff) values (:cs, 'ЭГТД', now() + interval 1 year)"),
                  {{"cs", csId}});

    // A declaration whose outgoing number ends in 1: accepted with remarks, reviewed,
    // registered and released with a correction in box D.
    QTemporaryDir work, tokens;
    qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("ООО Демо-Логистик"));
    const QString archivePath = work.filePath(QStringLiteral("upload.zip"));
    QString output;
    ASSERT_EQ(e2e::runWithTokens(QStringLiteral("vorlent-doc"), {"pack", VORLENT_FIXTURES "/signing/esad-im.xml", archivePath, "--key",
                                                      serial, "--signer", "library"},
                      tokens.path(), &output),
              0)
        << output.toStdString();
    QFile archive(archivePath);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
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

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vorlent.INI"));
    ASSERT_TRUE(e2e::writeSettings(ini, ZotraEnv::load(), login, login));
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("ShowMessageMode"), QStringLiteral("2")));
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("TrayIcon"), QStringLiteral("0")));
    e2e::Client client({QStringLiteral("-D"), QStringLiteral("-I"), ini});
    const QString loginWindow = e2e::waitForWindow(QStringLiteral("Vorlent - авторизация"), client.pid());
    ASSERT_FALSE(loginWindow.isEmpty());
    e2e::pressKey(loginWindow, QStringLiteral("Return"));
    const QString main = e2e::waitForWindow(QStringLiteral("Vorlent"), client.pid());
    ASSERT_FALSE(main.isEmpty());
    QThread::msleep(1500);   // the first refresh fills the list

    // Double clicks down the left of the grid until the one document's row is hit; the
    // header and the empty area below the row open nothing.
    const QRect window = geometry(main);
    QString viewer;
    for (int y = 30; y < 200 && viewer.isEmpty(); y += 8) {
        e2e::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(window.x() + 120),
                                             QString::number(window.y() + y)});
        e2e::run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                             QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
        viewer = e2e::waitForWindow(permissionCaption, client.pid(), 600);
    }
    ASSERT_FALSE(viewer.isEmpty()) << "the permission window did not open";
    e2e::pressKey(viewer, QStringLiteral("Escape"));
    QDeadlineTimer closed(10000);
    while (!e2e::windows(permissionCaption, client.pid()).isEmpty() && !closed.hasExpired())
        QThread::msleep(200);
    ASSERT_TRUE(e2e::windows(permissionCaption, client.pid()).isEmpty());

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
    EXPECT_TRUE(client.stop());
}

} // namespace
