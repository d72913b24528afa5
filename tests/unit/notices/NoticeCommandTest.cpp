/*
 * Runs the tool's notice subcommand on fixture files through runVorlentDoc and checks what it
 * prints. It covers the JSON each viewer code produces, the plain-text form, and the exit codes
 * and error text for failures. The first argument is the notice code and the second the file, with
 * --json and --remarks as options.
 */
#include "VorlentDocRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

ToolRun notice(const QStringList &arguments)
{
    // Prefixes the subcommand, so each test passes only the code, file and flags.
    return runVorlentDoc(QStringList {QStringLiteral("notice")} + arguments);
}

QString fixture(const char *name) { return QStringLiteral(VORLENT_FIXTURES "/notices/") + QString::fromLatin1(name); }

// Parses stdout as JSON, recording a failure along with the raw output when it does not parse. The
// returned object is then empty, so the later checks fail too.
QJsonObject json(const ToolRun &run)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

TEST(NoticeCommand, PermissionAsJsonWithFieldsInTheWindowsOrder)
{
    const ToolRun run = notice({QStringLiteral("8"), fixture("permission-correction.xml"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = json(run);
    EXPECT_EQ(o.value("code").toInt(), 8);
    EXPECT_EQ(o.value("caption").toString(), QStringLiteral("Просмотр сведений о выдаче разрешения / свидетельства"));
    EXPECT_TRUE(o.value("title").isNull());
    EXPECT_EQ(o.value("fields").toObject().value("cxRegistrationDate").toString(), QStringLiteral("05.03.2026 09:15:00"));
    EXPECT_EQ(o.value("hidden").toArray(), QJsonArray {QStringLiteral("cxPermissionLNP")});
    EXPECT_EQ(o.value("panel").toString(), QStringLiteral("corrPanel"));
    EXPECT_TRUE(o.value("copyText").toString().endsWith(QStringLiteral("пересчитаны\n")));
    EXPECT_TRUE(o.value("remarks").isNull());
    EXPECT_TRUE(o.value("labels").toObject().isEmpty());
    // Members keep the window's order.
    EXPECT_LT(run.out.indexOf(QStringLiteral("\"cxRegistrationNumber\"")), run.out.indexOf(QStringLiteral("\"cxRegistrationDate\"")));
    EXPECT_LT(run.out.indexOf(QStringLiteral("\"cxPermissionLNP\"")), run.out.indexOf(QStringLiteral("\"cxCorrectionText\"")));
}

TEST(NoticeCommand, LabelsTextRemarksAndControlLogs)
{
    const QJsonObject refused =
        json(notice({QStringLiteral("80"), fixture("epi-release-refused.xml"), QStringLiteral("--json")}));
    EXPECT_EQ(refused.value("labels").toObject().value("cxRegistrationDate").toString(), QStringLiteral("Дата отказа"));

    const QJsonObject otkaz = json(notice({QStringLiteral("76"), fixture("epi-permission-otkaz.txt"), QStringLiteral("--json")}));
    EXPECT_EQ(otkaz.value("title").toString(), QStringLiteral("Основание для отказа"));
    EXPECT_EQ(otkaz.value("text").toString(), QStringLiteral("Выпуск не разрешен: не представлено обеспечение"));

    const QJsonObject accepted = json(notice({QStringLiteral("3"), fixture("acceptance.xml"), QStringLiteral("--json")}));
    // Without --remarks, an acceptance notice gives only the remarks caption with its count, and
    // no rows.
    EXPECT_EQ(accepted.value("remarks").toString(), QStringLiteral("Протокол замечаний (12)"));
    EXPECT_TRUE(accepted.value("rows").isNull());

    const QJsonObject remarks =
        json(notice({QStringLiteral("3"), fixture("acceptance.xml"), QStringLiteral("--json"), QStringLiteral("--remarks")}));
    EXPECT_EQ(remarks.value("header").toString(), QStringLiteral("Дата контроля : 05.03.2026 11:00:00"));
    const QJsonArray rows = remarks.value("rows").toArray();
    ASSERT_EQ(rows.size(), 4);
    // Rows come out as arrays of cells rather than objects, so cells are checked by position.
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("0"));
    EXPECT_EQ(rows[0].toArray()[6].toInt(), 1);

    const QJsonObject rejected = json(notice({QStringLiteral("2"), fixture("rejection.xml"), QStringLiteral("--json")}));
    EXPECT_EQ(rejected.value("header").toString(), QStringLiteral("0103 • Документ не подписан"));
    EXPECT_EQ(rejected.value("rows").toArray().size(), 1);
}

TEST(NoticeCommand, PlainLinesAndFailures)
{
    const ToolRun plain = notice({QStringLiteral("5"), fixture("registration.xml")});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.out.contains(QStringLiteral("Регистрационный номер: 06611/050326/0000042\n"))) << plain.out.toStdString();

    // Exit codes seen here: 0 on success, 1 when the file is missing or cannot be read for the
    // given code, and 2 for a code that is not a number. Code 3 comes for code 4, which has no
    // viewer, and for --remarks with code 8. A failure writes nothing to stdout.
    const ToolRun noViewer = notice({QStringLiteral("4"), fixture("acceptance.xml"), QStringLiteral("--json")});
    EXPECT_EQ(noViewer.exitCode, 3);
    EXPECT_EQ(noViewer.err, QStringLiteral("no viewer for code 4\n"));
    EXPECT_TRUE(noViewer.out.isEmpty());

    const ToolRun missing = notice({QStringLiteral("8"), fixture("no-such-notice.xml")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());

    const ToolRun broken = notice({QStringLiteral("8"), fixture("epi-arrival.txt")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_FALSE(broken.err.isEmpty());

    EXPECT_EQ(notice({QStringLiteral("x"), fixture("acceptance.xml")}).exitCode, 2);
    EXPECT_EQ(notice({QStringLiteral("8"), fixture("acceptance.xml"), QStringLiteral("--remarks")}).exitCode, 3);
}

} // namespace
