#pragma once
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class UserPrompts;

// The report variables of the permission sheet, read from a permission notice as the
// permission viewer reads them; a missing element gives "не определен" / "не определена".
struct PermissionSheet {
    QString regNum;       // reg_num
    QString dateReg;      // date_reg
    QString numLnp;       // num_lnp
    QString numRazr;      // num_razr
    QString dateRazr;     // date_razr
    QString numRazrReg;   // num_razr_reg
    QString code;         // code
    QString numPlomb;     // num_plomb
    QString dostavkaDate; // dostavka_date

    // Throws DocumentError with the parser's message for a file that is not XML.
    static PermissionSheet fromNotice(const QByteArray &xml);
};

// The one page: A4 landscape with 10 mm margins, one band 5 mm below the top margin.
// Positions are millimetres from the top left corner of the printable area (inside the margins).
namespace PermissionSheetLayout {

constexpr double pageWidth = 297, pageHeight = 210, margin = 10;

struct Text {
    QRectF box;
    QString text;
    bool bold = false;
};

// The title and the nine lines with the variables in place.
QList<Text> texts(const PermissionSheet &sheet);
// The frame around the nine lines.
QRectF frame();
// Every text is set in this face, 10 pt, black.
inline const QString fontFamily = QStringLiteral("Arial");
constexpr double fontPoints = 10;

} // namespace PermissionSheetLayout

// "Печать" of the "CSTMViewer" tab, with its three message boxes: no single row chosen, no
// file from the server, or an error while reading the notice or showing the preview. The
// sheet goes to preview only when it was read whole.
struct PermissionPrint {
    std::function<std::optional<QByteArray>(int fileId)> fetchNotice;
    std::function<void(const PermissionSheet &)> preview;

    // fileId: the b_id of the one selected row; none when not exactly one row is selected.
    // The boxes are told to prompts.
    void print(std::optional<int> fileId, UserPrompts &prompts) const;
};
