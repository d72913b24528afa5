/*
 * Draws the permission sheet on paged devices. paint sets the page layout, then draws the frame
 * and every text box the layout gives for the sheet. writePdf runs paint into a PDF held in memory
 * before it writes the file. preview hands paint to a print preview dialog and adds a toolbar
 * action that saves through writePdf. All three use the same A4 landscape page with equal margins
 * in millimetres, matching the layout's boxes.
 */
#include "PermissionSheetPrinter.h"

#include "platform/UserPrompts.h"
#include "platform/WholeFile.h"
#include "printing/PermissionSheet.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {

QPageLayout sheetLayout()
{
    using namespace PermissionSheetLayout;
    // The same margin on all four sides, in the same millimetre units as the layout's boxes.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Millimeter);
}

} // namespace

QString PermissionSheetPrinter::fontFamily()
{
    // Liberation Sans has Arial's metrics, so the lines keep their widths.
    for (const QString &family : {PermissionSheetLayout::fontFamily, QStringLiteral("Liberation Sans")})
        if (QFontDatabase::hasFamily(family))
            return family;
    // When neither family is installed, the layout's own name is still returned, and QFont's font
    // matching picks a substitute.
    return PermissionSheetLayout::fontFamily;
}

bool PermissionSheetPrinter::paint(QPagedPaintDevice &device, const PermissionSheet &sheet)
{
    // The layout is set before the painter begins, so the first page already has the sheet's size
    // and orientation.
    device.setPageLayout(sheetLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Millimetres of the printable area to device pixels; fonts keep their point size.
    const double pixelsPerMm = device.logicalDpiX() / 25.4;
    // Scales every edge of a millimetre box by the same factor; at 300 dpi that is 300 / 25.4 ≈
    // 11.81, so a box 10 mm wide is about 118 pixels.
    const auto toDevice = [pixelsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * pixelsPerMm, mm.y() * pixelsPerMm, mm.width() * pixelsPerMm, mm.height() * pixelsPerMm);
    };
    QFont font(fontFamily());
    font.setPointSizeF(PermissionSheetLayout::fontPoints);
    // The frame's pen is a quarter of a millimetre thick on every device.
    painter.setPen(QPen(Qt::black, 0.25 * pixelsPerMm));
    painter.drawRect(toDevice(PermissionSheetLayout::frame()));
    for (const PermissionSheetLayout::Text &text : PermissionSheetLayout::texts(sheet)) {
        // One font is reused for every text; only the weight changes between texts.
        font.setBold(text.bold);
        painter.setFont(font);
        painter.drawText(toDevice(text.box), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.text);
    }
    // The result of end is returned, so a page that cannot be finished counts as a failure.
    return painter.end();
}

bool PermissionSheetPrinter::writePdf(const QString &path, const PermissionSheet &sheet, QString *error)
{
    // Drawn in memory first: a failed save leaves an existing file as it was.
    QBuffer pdf;
    // The buffer writes into its own byte array, which is read back through data() below.
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    // This resolution sets the logicalDpiX that paint uses for its millimetre scale.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Сведения о выдаче разрешения / свидетельства"));
    if (!paint(writer, sheet)) {
        if (error)
            *error = QStringLiteral("ошибка формирования PDF");
        return false;
    }
    // The path is touched only after painting has succeeded.
    return writeWholeFile(path, pdf.data(), error);
}

void PermissionSheetPrinter::preview(QWidget *owner, UserPrompts &prompts, const PermissionSheet &sheet)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(sheetLayout());
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("permissionSheetPreview"));
    // The sheet is captured by reference; this is sound because the dialog runs modally and dies
    // inside this function. paint's result is ignored here.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&sheet](QPrinter *target) { paint(*target, sheet); });
    // A PDF can always be saved, with or without a printer.
    if (auto *bar = dialog.findChild<QToolBar *>()) {
        QAction *save = bar->addAction(QStringLiteral("Сохранить в PDF"));
        save->setObjectName(QStringLiteral("savePdfAction"));
        QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &sheet, &prompts] {
            const QString path = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Сохранить в PDF"), QString(),
                                                              QStringLiteral("Файлы PDF (*.pdf)"));
            if (path.isEmpty())
                return;
            // A name without the extension gets ".pdf" appended; "sheet.PDF" is kept as typed.
            const QString pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
            QString error;
            if (!writePdf(pdf, sheet, &error))
                prompts.tell(writeFailedText(pdf, error), UserPrompts::Icon::Error);
        });
    }
    // Blocks until the dialog closes, which keeps every reference captured above valid while it is
    // used.
    dialog.exec();
}
