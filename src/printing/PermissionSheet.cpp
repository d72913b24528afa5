/*
 * Reads the nine fields of the permission sheet from a notice's XML, places them as text lines on
 * one printed page and runs the print action. fromNotice parses once and looks up each field under
 * one of the shared path prefixes, with a male or female form of the undefined text as the
 * fallback. texts() and frame() then set those strings at positions in millimetres.
 * PermissionPrint::print fetches the notice for the chosen row, hands the parsed sheet to its
 * preview callback and turns each failure into a box.
 */
#include "PermissionSheet.h"

#include "document/NodePath.h"
#include "platform/UserPrompts.h"

#include <exception>

namespace {

const QString notice = QStringLiteral("s:Body/-DocumentPermissionNotice/-NoticeInfo/");
const QString custom = notice + QStringLiteral("-Document/-DocumentBody/-DT,-TD,-DTC1,-DTC2/-Custom/");
const QString transit = notice + QStringLiteral("-Document/-DocumentBody/-TD/-Custom/-GD_0/");
const QString registration = custom + QStringLiteral("-GA_0,-CDTC1,-CDTC2/");

const QString undefinedMale = QStringLiteral("не определен");
const QString undefinedFemale = QStringLiteral("не определена");

} // namespace

PermissionSheet PermissionSheet::fromNotice(const QByteArray &xml)
{
    const XmlDocument doc = XmlDocument::parse(xml);
    PermissionSheet s;
    s.regNum = getDocText(doc, registration + QStringLiteral("-NOM_REG,-GA_DTS1,-GA_DTS2"), undefinedMale);
    const QString date = getDocText(doc, registration + QStringLiteral("-DATE_REG,-GD1"), QString());
    // An empty date gives the undefined text for the whole field, so a time is never shown without
    // its date; otherwise the time follows the date after one space.
    s.dateReg = date.isEmpty()
                    ? undefinedFemale
                    : date + QLatin1Char(' ') + getDocText(doc, registration + QStringLiteral("-TIME_REG,-GA_TIME"), QString());
    s.numLnp = getDocText(doc, registration + QStringLiteral("-LNP_REG,-GP1"), undefinedMale);
    s.numRazr = getDocText(doc, notice + QStringLiteral("-PermissionNumber"), undefinedMale);
    s.dateRazr = getDocDate(doc, notice + QStringLiteral("-DatePermitted"), undefinedFemale,
                            QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    s.numRazrReg = getDocText(doc, custom + QStringLiteral("-GC_0,-CDTC1,-CDTC2/-LNP_RAZR"), undefinedMale);
    s.code = getDocText(doc, transit + QStringLiteral("-DEST_PLACE"), undefinedMale);
    s.numPlomb = getDocText(doc, transit + QStringLiteral("-STAMP_NUMBERS"), undefinedMale);
    s.dostavkaDate = getDocText(doc, transit + QStringLiteral("-TRANSIT_DATE"), undefinedMale);
    return s;
}

QList<PermissionSheetLayout::Text> PermissionSheetLayout::texts(const PermissionSheet &s)
{
    // The band starts 5 mm below the top margin; positions within it.
    const auto at = [](double x, double y, double w, double h) { return QRectF(x, 5 + y, w, h); };
    // Example: the title at y 0 lands at 5 mm and the last line at y 72 spans 77 to 83 mm. Both
    // sit inside the frame, which runs from 11 to 87 mm down and from 2 to 138 mm across around
    // lines that run from x 4 to 130.
    return {
        {at(21, 0, 99, 5), QStringLiteral("Сведения о выдаче разрешения / свидетельства:"), true},
        {at(4, 8, 126, 5), QStringLiteral("Регистрационный номер:  ") + s.regNum},
        {at(4, 16, 126, 6), QStringLiteral("Дата регистрации: ") + s.dateReg},
        {at(4, 24, 126, 6), QStringLiteral("Номер  ЛНП при регистрации: ") + s.numLnp},
        {at(4, 32, 126, 6), QStringLiteral("Номер разрешения / свидетельства: ") + s.numRazr},
        {at(4, 40, 126, 6), QStringLiteral("Дата выдачи разрешения (дата выпуска): ") + s.dateRazr},
        {at(4, 48, 126, 6), QStringLiteral("Номер ЛНП при разрешении: ") + s.numRazrReg},
        {at(4, 56, 126, 6), QStringLiteral("Код таможни назначения: ") + s.code},
        {at(4, 64, 126, 6), QStringLiteral("Номер пломбиратора: ") + s.numPlomb},
        {at(4, 72, 126, 6), QStringLiteral("Срок доставки: ") + s.dostavkaDate},
    };
}

QRectF PermissionSheetLayout::frame()
{
    return QRectF(2, 5 + 6, 136, 76);
}

void PermissionPrint::print(std::optional<int> fileId, UserPrompts &prompts) const
{
    const auto box = [&prompts](const QString &text) { prompts.tell(text, UserPrompts::Icon::None); };
    // No fileId means not exactly one row is chosen, so nothing is fetched.
    if (!fileId) {
        box(QStringLiteral("Для печати необходимо выбрать одну запись!"));
        return;
    }
    // The preview call is inside the try as well, so a std::exception thrown while reading the
    // notice or while showing the preview ends in the same error box; other exception types are
    // not caught here.
    try {
        const std::optional<QByteArray> file = fetchNotice(*fileId);
        if (!file) {
            box(QStringLiteral("Не удалось найти файл, печать невозможна!!!"));
            return;
        }
        preview(PermissionSheet::fromNotice(*file));
    } catch (const std::exception &e) {
        box(QStringLiteral("Во время печати возникла ошибка: ") + QString::fromUtf8(e.what()));
    }
}
