#pragma once
#include <QString>

class QPagedPaintDevice;
class QWidget;
struct PermissionSheet;
class UserPrompts;

// The permission sheet on paper or in PDF: one A4 landscape page drawn from the layout.
namespace PermissionSheetPrinter {

// The face the sheet is set in: Arial where the machine has it, else a metric-compatible one.
QString fontFamily();
// Sets the device to A4 landscape with the sheet's margins and draws the page on it; false
// when the painter cannot begin or end on the device.
bool paint(QPagedPaintDevice &device, const PermissionSheet &sheet);
// Writes the sheet as a PDF file, whole or not at all; false with the reason in error when
// the writer fails or the file cannot be written.
bool writePdf(const QString &path, const PermissionSheet &sheet, QString *error = nullptr);
// The print preview, from which the user prints or saves a PDF; a PDF that cannot be written is
// told to prompts.
void preview(QWidget *owner, UserPrompts &prompts, const PermissionSheet &sheet);

} // namespace PermissionSheetPrinter
