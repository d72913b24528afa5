// The permission (release) notice. Its document part carries the envelope kind of the
// declaration, so the registration data sit where that kind keeps them.
#include "NoticeBuilders.h"
#include "SoapNoticeWriter.h"

namespace {

bool isCustomsValueDeclaration(const QString &root)
{
    // Only these two roots take the customs-value layout; every other root, TD included, gets the
    // GA_0 and GC_0 groups.
    return root == QLatin1String("DTC1") || root == QLatin1String("DTC2");
}

void registrationData(SoapNoticeWriter &w, const NoticeFacts &f)
{
    // Date and time come from the registration, not from now.
    const QString date = f.registrationDate.toString(QStringLiteral("dd.MM.yyyy"));
    const QString time = f.registrationDate.toString(QStringLiteral("HH:mm:ss"));
    if (isCustomsValueDeclaration(f.envelopeRoot)) {
        // The group is the root with a "C" in front, so DTC1 gives CDTC1 holding GA_DTS1, and DTC2
        // gives CDTC2 holding GA_DTS2.
        w.begin(QStringLiteral("C") + f.envelopeRoot);
        w.text(f.envelopeRoot == QLatin1String("DTC1") ? QStringLiteral("GA_DTS1") : QStringLiteral("GA_DTS2"),
               f.registrationNumber);
        w.text(QStringLiteral("GD1"), date);
        w.text(QStringLiteral("GA_TIME"), time);
        w.text(QStringLiteral("GP1"), CustomsNumbers::inspectorNumber(f));
        w.end();
        return;
    }
    w.begin(QStringLiteral("GA_0"));
    w.text(QStringLiteral("NOM_REG"), f.registrationNumber);
    w.text(QStringLiteral("DATE_REG"), date);
    w.text(QStringLiteral("TIME_REG"), time);
    w.text(QStringLiteral("LNP_REG"), CustomsNumbers::inspectorNumber(f));
    w.end();
    w.begin(QStringLiteral("GC_0"));
    // The same officer number fills both the registration and the permission groups.
    w.text(QStringLiteral("LNP_RAZR"), CustomsNumbers::inspectorNumber(f));
    w.end();
}

} // namespace

QByteArray permissionNotice(const PathStep &step, const NoticeFacts &f)
{
    SoapNoticeWriter w(QStringLiteral("DocumentPermissionNotice"));
    w.text(QStringLiteral("DocumentID"), f.docId);
    w.text(QStringLiteral("PermissionNumber"), CustomsNumbers::permissionNumber(f));
    w.dateTime(QStringLiteral("DatePermitted"), f.now);
    w.begin(QStringLiteral("Document"));
    w.begin(QStringLiteral("DocumentBody"));
    w.begin(f.envelopeRoot);
    w.begin(QStringLiteral("Custom"));
    registrationData(w, f);
    const bool transit = f.envelopeRoot == QLatin1String("TD");
    // A correction is dropped for transit declarations: TD always gets transit data and never the
    // correction text.
    const bool correction = step.correction && !transit;
    if (transit || correction) {
        w.begin(QStringLiteral("GD_0"));
        if (transit) {
            w.text(QStringLiteral("DEST_PLACE"), QStringLiteral("07260"));
            // One stamp from the request id, six digits: rqId 42 gives "BY000042"; the transit
            // date is five days after today's date.
            w.text(QStringLiteral("STAMP_NUMBERS"), QStringLiteral("BY%1").arg(f.rqId, 6, 10, QLatin1Char('0')));
            w.text(QStringLiteral("TRANSIT_DATE"), f.now.date().addDays(5).toString(QStringLiteral("dd.MM.yyyy")));
        } else {
            w.text(QStringLiteral("DATE_KORR"), f.now.toString(QStringLiteral("dd.MM.yyyy")));
            w.text(QStringLiteral("KORR_PV"),
                   QStringLiteral("Графа 31: уточнено описание товара\nГрафа 33: код товара изменен\n"
                                  "Графа 47: таможенные платежи пересчитаны"));
        }
        w.end();
    }
    return w.finish();
}
