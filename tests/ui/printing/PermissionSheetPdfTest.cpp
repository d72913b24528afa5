/*
 * Checks the permission-sheet PDF by running the command-line tools pdfinfo, pdftotext and
 * pdffonts on it. Each test builds the sheet from the sample notice XML and writes it into a
 * temporary folder. The first test checks page count, page size, the order of the text lines and
 * their indents. The second checks the font family, and the third checks that writePdf reports
 * failures through its error text.
 */
#include "PermissionNoticeSample.h"

#include "gui/printing/PermissionSheetPrinter.h"
#include "printing/PermissionSheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The sheet's text as a reader of the PDF sees it, laid out as on the page.
QString pdfText(const QString &pdf)
{
    // -layout keeps horizontal positions, so leading spaces can measure indents, and "-" sends the
    // text to standard output. The EXPECT checks fail the caller's test on a timeout or a non-zero
    // exit but still return what was read.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PermissionSheetPdfTest, OneLandscapePageWithEveryVariableAtItsPlace)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(PermissionSheetPrinter::writePdf(pdf, PermissionSheet::fromNotice(PermissionNoticeSample().xml())));

    const QString info = pdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // A4 landscape: 842 x 595 points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))))
        << info.toStdString();

    // Blank lines are dropped, so only lines with text are compared.
    QStringList lines;
    for (const QString &line : pdfText(pdf).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line;
    const QStringList expected = {
        "Сведения о выдаче разрешения / свидетельства:",
        "Регистрационный номер: 06611/040326/0000123",
        "Дата регистрации: 04.03.2026 10:20:30",
        "Номер ЛНП при регистрации: 0042",
        "Номер разрешения / свидетельства: РЗ-0611-000123",
        "Дата выдачи разрешения (дата выпуска): 04.03.2026 11:22:33",
        "Номер ЛНП при разрешении: 0077",
        "Код таможни назначения: 07260",
        "Номер пломбиратора: BY000123",
        "Срок доставки: 09.03.2026",
    };
    // Top to bottom in this order, one per line, and nothing else on the page.
    QStringList got;
    // simplified() folds the layout's runs of spaces, so only the words and their order are
    // compared here.
    for (const QString &line : lines)
        got << line.simplified();
    EXPECT_EQ(got, expected);
    ASSERT_EQ(lines.size(), expected.size());

    // Left edges: the title 21 mm into the band, the nine lines 4 mm, all the same.
    const auto indent = [](const QString &line) {
        // Counts leading whitespace characters, which in the layout output is the column where the
        // text starts.
        qsizetype i = 0;
        while (i < line.size() && line[i].isSpace())
            ++i;
        return i;
    };
    // The title must start further right than the first detail line, and every later line at the
    // same column as that line.
    EXPECT_GT(indent(lines[0]), indent(lines[1]));
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_EQ(indent(lines[i]), indent(lines[1])) << lines[i].toStdString();
}

TEST(PermissionSheetPdfTest, NamedFontOrAMetricCompatibleOne)
{
    // Either family name is accepted; in pdffonts output the second appears without the space, as
    // LiberationSans.
    const QString family = PermissionSheetPrinter::fontFamily();
    EXPECT_TRUE(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans")) << family.toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(PermissionSheetPrinter::writePdf(pdf, PermissionSheet::fromNotice(PermissionNoticeSample().xml())));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("Arial")) || list.contains(QStringLiteral("LiberationSans")))
        << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("Bold"))) << list.toStdString(); // the title
}

TEST(PermissionSheetPdfTest, AnUnwritableFileIsReported)
{
    QString error;
    EXPECT_FALSE(PermissionSheetPrinter::writePdf(QStringLiteral("/nonexistent-folder/sheet.pdf"),
                                                  PermissionSheet::fromNotice(PermissionNoticeSample().xml()), &error));
    EXPECT_FALSE(error.isEmpty());
    // Something that exists and has a size, yet cannot be written as a file: still a failure.
    QTemporaryDir dir;
    const QString taken = dir.filePath(QStringLiteral("taken.pdf"));
    ASSERT_TRUE(QDir().mkdir(taken));
    // Cleared so that the second check sees only the second call's message.
    error.clear();
    EXPECT_FALSE(PermissionSheetPrinter::writePdf(taken, PermissionSheet::fromNotice(PermissionNoticeSample().xml()), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
