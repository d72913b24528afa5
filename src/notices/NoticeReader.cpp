/*
 * Turns a notice file into a NoticeView, driven by a table of notice kinds keyed by file-type
 * code. Each kind lists readings: a control id, a label, the paths its text is read from and how
 * those texts combine. A kind may also have a finishing step that adjusts the view after the
 * readings. read() finds the kind, then takes one of two routes. Text kinds are decoded from
 * windows-1251 and sliced at fixed character positions. Every other kind is parsed as XML; its
 * readings fill the fields in table order, the finishing step runs, and a remarks window is
 * attached when the kind names a notice element with a control log. The table is built once, on
 * the first lookup, and is shared by every later call.
 */
#include "NoticeReader.h"

#include "ControlLog.h"
#include "document/NodePath.h"
#include "document/XmlDom.h"
#include "server/DocumentStatuses.h"

#include <QStringDecoder>

namespace NoticeReader {

namespace {

// Defaults by the grammatical gender of the field.
const QString masculine = QStringLiteral("не определен");
const QString feminine = QStringLiteral("не определена");
const QString neuter = QStringLiteral("не определено");
// Passed to getDocDate for every date reading and for the remarks window's control date.
const QString datePattern = QStringLiteral("dd.mm.yyyy hh:nn:ss");
// Separates a code from its text, as in "12 • text", in combined readings and in the rejection
// header.
const QString bullet = QStringLiteral(" • ");

// How the texts at a reading's paths make its value.
enum class Combine {
    FirstNonEmpty, // the first non-empty text; the last path's default when all are empty
    DateThenTime,  // date + " " + time, the default when the date is empty
    SpaceJoined,   // first + " " + second, both as they stand
    CodeAndText,   // code + " • " when there is a code, then the text (or its default)
};

// One row of a reading table: a control, its label, where its value is read and how.
struct Reading {
    // Matched by setField and setLabel, so a finishing step finds its field by this id.
    QString id;
    QString label;
    QStringList paths;
    QString defaultText;
    QString pattern; // a date reading when not empty
    Combine combine = Combine::FirstNonEmpty;
    FieldStyle style = FieldStyle::Line;
    // Copied into the field, which keeps its value; finishEpiDecision can still fill in a hidden
    // field's value.
    bool hidden = false;
    // Fields with an empty panel belong to no panel; finishPermission picks which of "tdPanel" and
    // "corrPanel" the view shows.
    QString panel;
};

// Declared ahead so that Finish can take a NoticeKind before the struct is defined.
struct NoticeKind;
using Finish = void (*)(const NoticeKind &kind, const XmlDocument &doc, NoticeView &view);

struct NoticeKind {
    int code = 0;
    QString caption;
    NoticeLayout layout = NoticeLayout::Fields;
    int width = 0;
    int height = 0;
    QList<Reading> readings;
    // Runs after every reading is in view.fields, so it can read, overwrite or remove the fields;
    // null for most kinds.
    Finish finish = nullptr;
    QString remarksNotice; // the notice element whose control log the remarks button opens
    QString fontFamily = QStringLiteral("Tahoma");
    QString title; // the text windows' title
};

// A date pattern takes precedence over combine: date readings only ever read their first path. For
// every other combine mode a missing path index yields an empty path through QStringList::value.
QString readValue(const XmlDocument &doc, const Reading &r)
{
    const auto text = [&](int i, const QString &def) { return getDocText(doc, r.paths.value(i), def); };
    if (!r.pattern.isEmpty())
        return getDocDate(doc, r.paths.value(0), r.defaultText, r.pattern);
    switch (r.combine) {
    case Combine::DateThenTime: {
        const QString date = text(0, QString());
        // A date with no time gives "date " with a trailing space; an empty date ignores the time
        // and yields the default.
        return date.isEmpty() ? r.defaultText : date + u' ' + text(1, QString());
    }
    case Combine::SpaceJoined:
        return text(0, QString()) + u' ' + text(1, QString());
    case Combine::CodeAndText: {
        const QString code = text(0, QString());
        // Code "12" and text "X" give "12 • X"; with no code the result is only the text, or the
        // default when the text is empty too.
        return (code.isEmpty() ? QString() : code + bullet) + text(1, r.defaultText);
    }
    case Combine::FirstNonEmpty:
        break;
    }
    // FirstNonEmpty reads every path but the last with an empty default and returns the first hit.
    // With paths A, B and C, where only C has text, A and B are passed over and C is read with the
    // reading's default.
    for (qsizetype i = 0; i + 1 < r.paths.size(); ++i)
        if (QString t = text(int(i), QString()); !t.isEmpty())
            return t;
    // A reading with a single path skips the loop and lands here at once.
    return text(int(r.paths.size()) - 1, r.defaultText);
}

// Changes every field with that id and silently does nothing when there is none; setLabel works
// the same way.
void setField(NoticeView &view, const QString &id, const QString &value)
{
    for (NoticeField &f : view.fields)
        if (f.id == id)
            f.value = value;
}

void setLabel(NoticeView &view, const QString &id, const QString &label)
{
    for (NoticeField &f : view.fields)
        if (f.id == id)
            f.label = label;
}

// ---- Finishing steps: what a kind decides beyond its readings -------------------------

// Box D: the correction lines show the correction panel and are what is copied.
void finishPermission(const NoticeKind &, const XmlDocument &, NoticeView &view)
{
    // Splitting and joining again turns CR and CR LF breaks into LF and drops a closing break.
    const QStringList correction = lines(view.value(QStringLiteral("cxCorrectionText")));
    setField(view, QStringLiteral("cxCorrectionText"), correction.join(u'\n'));
    // With no correction lines the delivery panel is shown instead.
    view.panel = correction.isEmpty() ? QStringLiteral("tdPanel") : QStringLiteral("corrPanel");
    // Each line adds a trailing newline, so the copied text ends with a break whenever there are
    // lines.
    for (const QString &line : correction)
        view.copyText += line + u'\n';
}

void finishRequirement28(const NoticeKind &, const XmlDocument &doc, NoticeView &view)
{
    // Kind 28 has an empty caption in its table row; this step supplies it as the description, a
    // space and the reason code.
    const QString reason = QStringLiteral("s:Body/-DocumentRequirementNotice/-NoticeInfo/-RequirementReason/");
    view.caption = getDocText(doc, reason + QStringLiteral("-Description"), QString()) + u' '
                   + getDocText(doc, reason + QStringLiteral("-ReasonCode"), QString());
}

// 79 and 80: any operation but the positive one is a refusal, with its reason in place of the number.
void finishEpiDecision(const NoticeKind &kind, const XmlDocument &doc, NoticeView &view)
{
    // Code 79 reads group GA_0 and expects "Регистрация"; every other code, which in the table
    // means 80, reads GC_0 and expects "Выпуск разрешен".
    const bool registration = kind.code == NoticeFileType::epiRegistration;
    const QString group = registration ? QStringLiteral("GA_0/") : QStringLiteral("GC_0/");
    const QString positive = registration ? QStringLiteral("Регистрация") : QStringLiteral("Выпуск разрешен");
    // Set before the early return, so both positive and refused views carry the same list.
    view.switchableLabels = {QStringLiteral("cxRegistrationNumber"), QStringLiteral("cxRegistrationDate"),
                             QStringLiteral("cxRegistrationLnp")};
    // The operation text must match exactly; an empty or different operation counts as a refusal.
    if (view.value(QStringLiteral("cxOperation")) == positive)
        return;
    // The refusal reason replaces the number that the reading put into this field; the date and
    // LNP fields keep their values and only get new labels.
    setField(view, QStringLiteral("cxRegistrationNumber"), getDocText(doc, group + QStringLiteral("PRICYINA"), QString()));
    setLabel(view, QStringLiteral("cxRegistrationNumber"), QStringLiteral("Причина отказа"));
    setLabel(view, QStringLiteral("cxRegistrationDate"), QStringLiteral("Дата отказа"));
    setLabel(view, QStringLiteral("cxRegistrationLnp"), QStringLiteral("ЛНП отказа"));
}

// The text windows show their one reading as the text.
void finishText(const NoticeKind &, const XmlDocument &, NoticeView &view)
{
    // takeFirst removes the field, so a text view ends up with no fields and its one value as the
    // text.
    view.text = view.fields.isEmpty() ? QString() : view.fields.takeFirst().value;
}

void finishUinp(const NoticeKind &, const XmlDocument &doc, NoticeView &view)
{
    // A record without its element or one of its three values shows an empty text.
    view.text = QString();
    const XmlNode record = doc.documentElement();
    // A missing root, or a root with a different local name, leaves the text empty.
    if (!record || record.localName() != u"PI_101_0000")
        return;
    QStringList values;
    for (const char *name : {"UINP", "Date_In", "Time_In"}) {
        // The check runs before each read, so a record missing only Time_In still gives an empty
        // text and not a partial one.
        if (!findChild(record, QString::fromLatin1(name)))
            return;
        values << getNodeText(record, QString::fromLatin1(name), QString());
    }
    // values holds UINP, Date_In and Time_In in the order the loop visits them.
    view.text = QStringLiteral("Номер перевозки (УИНП): ") + values[0] + QStringLiteral("\nДата и время присвоения: ")
                + values[1] + u' ' + values[2];
}

void finishRejection(const NoticeKind &, const XmlDocument &doc, NoticeView &view)
{
    const XmlNode body = findNodeByPath(doc.documentElement(), QStringLiteral("s:Body"));
    // Steps from s:Body through the service-namespace children DocumentRejectionNotice and
    // NoticeInfo; when either is absent the node is null, and ControlLog::read returns an empty
    // list for it.
    const XmlNode info = ControlLog::serviceChild(ControlLog::serviceChild(body, QStringLiteral("DocumentRejectionNotice")),
                                                  QStringLiteral("NoticeInfo"));
    // With no reason the header is the bullet alone, " • ".
    view.header = getNodeText(info, QStringLiteral("-RejectionReason/-ReasonCode"), QString()) + bullet
                  + getNodeText(info, QStringLiteral("-RejectionReason/-Description"), QString());
    view.rows = ControlLog::read(info);
}

void finishEpiErrors(const NoticeKind &, const XmlDocument &doc, NoticeView &view)
{
    view.header = QStringLiteral("Дата контроля : ") + getDocText(doc, QStringLiteral("Date_FLK"), QString()) + u' '
                  + getDocText(doc, QStringLiteral("Time_FLK"), QString());
    // The error list is read from the root element, not from a node below s:Body.
    view.rows = ControlLog::readEpiErrors(doc.documentElement());
}

// ---- The reading tables ---------------------------------------------------------------

Reading line(const char *id, const char *label, const QString &path, const QString &def)
{
    Reading r;
    r.id = QString::fromLatin1(id);
    // Labels are Cyrillic literals and are decoded as UTF-8; ids and the panel names set elsewhere
    // are plain Latin.
    r.label = QString::fromUtf8(label);
    r.paths = QStringList {path};
    r.defaultText = def;
    return r;
}

// The Finish argument defaults to null, so a kind without a finishing step shows only its
// readings.
NoticeKind kind(int code, const QString &caption, NoticeLayout layout, int width, int height, QList<Reading> readings,
                Finish finish = nullptr)
{
    NoticeKind k;
    k.code = code;
    k.caption = caption;
    k.layout = layout;
    k.width = width;
    k.height = height;
    k.readings = std::move(readings);
    k.finish = finish;
    return k;
}

// A non-empty remarksNotice makes read() count the control log's entries and build the remarks
// window from the element of that name.
NoticeKind withRemarks(NoticeKind k, const char *noticeElement)
{
    k.remarksNotice = QString::fromLatin1(noticeElement);
    return k;
}

NoticeKind inSegoeUi(NoticeKind k)
{
    k.fontFamily = QStringLiteral("Segoe UI");
    return k;
}

// The pattern alone makes readValue call getDocDate, whatever combine holds.
Reading date(const char *id, const char *label, const QString &path, const QString &def)
{
    Reading r = line(id, label, path, def);
    r.pattern = datePattern;
    return r;
}

Reading longText(const char *id, const char *title, const QString &path, const QString &def,
                 FieldStyle style = FieldStyle::LongText)
{
    Reading r = line(id, title, path, def);
    r.style = style;
    return r;
}

Reading combined(const char *id, const char *label, QStringList paths, const QString &def, Combine how)
{
    // Built from a one-path reading whose single empty path is then replaced by the full list.
    Reading r = line(id, label, QString(), def);
    r.paths = std::move(paths);
    r.combine = how;
    return r;
}

Reading hiddenLine(Reading r)
{
    r.hidden = true;
    return r;
}

Reading inPanel(Reading r, const char *panel)
{
    r.panel = QString::fromLatin1(panel);
    return r;
}

QList<NoticeKind> permissionKinds()
{
    const QString info = QStringLiteral("s:Body/-DocumentPermissionNotice/-NoticeInfo/");
    // a, reg, b and c are shared prefixes; several readings below extend them into full paths.
    const QString a = info + QStringLiteral("-Document/-DocumentBody/-DT,-TD,-DTC1,-DTC2/-Custom/");
    const QString reg = a + QStringLiteral("-GA_0,-CDTC1,-CDTC2/");
    const QString b = info + QStringLiteral("-Document/-DocumentBody/-TD/-Custom/-GD_0/");
    const QString c = info + QStringLiteral("-Document/-DocumentBody/-DT,-KDT/-Custom/-GD_0/");
    Reading correction = combined("cxCorrectionText", "Перечень вносимых изменений :",
                                  {c + QStringLiteral("-KORR_PV"), c + QStringLiteral("-D2_PRIM")}, QString(),
                                  Combine::FirstNonEmpty);
    // Lines style marks the correction text as a multi-line field; finishPermission later
    // normalises its breaks.
    correction.style = FieldStyle::Lines;
    return {kind(8, QStringLiteral("Просмотр сведений о выдаче разрешения / свидетельства"), NoticeLayout::Fields, 541, 379,
                 {line("cxRegistrationNumber", "Регистрационный номер :", reg + QStringLiteral("-NOM_REG,-GA_DTS1,-GA_DTS2"), masculine),
                  combined("cxRegistrationDate", "Дата регистрации :",
                           {reg + QStringLiteral("-DATE_REG,-GD1"), reg + QStringLiteral("-TIME_REG,-GA_TIME")}, feminine,
                           Combine::DateThenTime),
                  line("cxRegistrationLNP", "Номер ЛНП при регистрации :", reg + QStringLiteral("-LNP_REG,-GP1"), masculine),
                  line("cxPermissionNumber", "Номер разрешения / свидетельства :", info + QStringLiteral("-PermissionNumber"),
                       masculine),
                  date("cxPermissionDate", "Дата выдачи разрешения (дата выпуска) :", info + QStringLiteral("-DatePermitted"),
                       feminine),
                  hiddenLine(line("cxPermissionLNP", "Номер ЛНП при разрешении :",
                                  a + QStringLiteral("-GC_0,-CDTC1,-CDTC2/-LNP_RAZR"), masculine)),
                  inPanel(line("cxDeliveryCustomsCode", "Код таможни назначения :", b + QStringLiteral("-DEST_PLACE"), masculine),
                          "tdPanel"),
                  inPanel(line("cxDeliveryStampNumber", "Номер пломбиратора :", b + QStringLiteral("-STAMP_NUMBERS"), masculine),
                          "tdPanel"),
                  inPanel(line("cxDeliveryDateLimit", "Срок доставки :", b + QStringLiteral("-TRANSIT_DATE"), masculine),
                          "tdPanel"),
                  inPanel(line("cxCorrectionDate", "Дата корректировки :", c + QStringLiteral("-DATE_KORR"), feminine),
                          "corrPanel"),
                  inPanel(correction, "corrPanel")},
                 finishPermission)};
}

QList<NoticeKind> remarksKinds()
{
    const QString r = QStringLiteral("s:Body/-DocumentRegistrationNotice/-NoticeInfo/");
    const QString p = QStringLiteral("s:Body/-DocumentAcceptanceNotice/-NoticeInfo/");
    const QString v = QStringLiteral("s:Body/-ReviewResultsNotice/-NoticeInfo/");
    const QString t = QStringLiteral("s:Body/-DocumentReturnNotice/-NoticeInfo/");
    const auto acceptance = [](const QString &prefix) {
        return QList<Reading> {
            line("cxAcceptanceNumber", "Регистрационный номер принятия :", prefix + QStringLiteral("-AcceptanceNumber"),
                 masculine),
            date("cxAcceptanceDate", "Дата принятия :", prefix + QStringLiteral("-DateAccepted"), feminine)};
    };
    // Kind 5 tries its three registration paths in order and shows nothing when all three are
    // empty, because its default is empty.
    const NoticeKind registration = inSegoeUi(withRemarks(kind(
                                                              5, QStringLiteral("Просмотр сведений о регистрации документа"), NoticeLayout::Fields, 541, 135,
                                                              {combined("cxRegistrationNumber", "Регистрационный номер :",
                                                                        {r + QStringLiteral("-RegistrationNumber"),
                                                                         r + QStringLiteral("-Document/-DocumentBody/-UVD/-Custom/-G_B/-REGNUM_PTO"),
                                                                         r + QStringLiteral("-Document/-DocumentBody/-UVD_ZTK/-Custom/-G_B/-REGNUM_PTO")},
                                                                        QString(), Combine::FirstNonEmpty),
                                                               date("cxRegistrationDate", "Дата регистрации :", r + QStringLiteral("-DateRegistered"), feminine)}),
                                                          "DocumentRegistrationNotice"));
    // The acceptance lambda gives kinds 3 and 27 the same two readings, read under different
    // notice elements.
    return {
        withRemarks(kind(3, QStringLiteral("Просмотр сведений о принятии документа"), NoticeLayout::Fields, 541, 135,
                         acceptance(p)),
                    "DocumentAcceptanceNotice"),
        registration,
        withRemarks(kind(15, QStringLiteral("Просмотр сведений об отказе в регистрации / возврате документа"),
                         NoticeLayout::Fields, 541, 236,
                         {date("cxReturnDate", "Дата возврата :", t + QStringLiteral("-DateReturned"), feminine),
                          longText("cxReturnText", "Причина возврата :", t + QStringLiteral("-ReturnReason"), feminine)}),
                    "DocumentReturnNotice"),
        withRemarks(kind(27, QStringLiteral("Просмотр сведений о принятии документа"), NoticeLayout::Fields, 541, 135,
                         acceptance(v)),
                    "ReviewResultsNotice"),
    };
}

QList<NoticeKind> reasonKinds()
{
    const QString q = QStringLiteral("s:Body/-DocumentRequirementNotice/-NoticeInfo/");
    const QString f = QStringLiteral("s:Body/-DocumentRefusalNotice/-NoticeInfo/");
    const QString m = QStringLiteral("s:Body/-DocumentMissingNotice/-NoticeInfo/");
    const QString k = QStringLiteral("s:Body/-DocumentAbortNotice/-NoticeInfo/");
    const QString n = QStringLiteral("s:Body/-DocumentNonEntryNotice/-NoticeInfo/");
    const QString x = QStringLiteral("s:Body/-DocumentCancellationNotice/-NoticeInfo/");
    // Feminine is the default for the description only; a missing code adds nothing before it.
    Reading nonEntryText = combined("cxNonEntryText", "Код и причина отказа :",
                                    {n + QStringLiteral("-NonEntryReason/-ReasonCode"),
                                     n + QStringLiteral("-NonEntryReason/-Description")},
                                    feminine, Combine::CodeAndText);
    nonEntryText.style = FieldStyle::LongText;
    return {
        kind(6, QStringLiteral("Просмотр сведений о необходимости исполнения требования"), NoticeLayout::Requirement, 547, 431,
             {date("cxRequirementDate", "Дата выставления требования :", q + QStringLiteral("-DateIssued"), feminine),
              date("cxRequirementDateLimit", "Срок исполнения требования :", q + QStringLiteral("-ExpirationDate"), feminine),
              longText("cxRequirementText", "Содержание требования :", q + QStringLiteral("-RequirementText"), neuter)}),
        kind(28, QString(), NoticeLayout::Requirement28, 547, 441,
             {date("cxRequirementDate", "Дата выставления требования :", q + QStringLiteral("-DateRequirement"), feminine),
              date("cxRequirementDateLimit", "Срок исполнения требования :", q + QStringLiteral("-ExpirationDate"), feminine)},
             finishRequirement28),
        kind(7, QStringLiteral("Просмотр сведений об отказе в выдаче разрешения/свидетельства"), NoticeLayout::Fields, 541, 236,
             {date("cxRefusalDate", "Дата отказа :", f + QStringLiteral("-DateRefused"), feminine),
              longText("cxRefusalText", "Причина отказа :", f + QStringLiteral("-RefusalReason"), feminine)}),
        kind(10, QStringLiteral("Просмотр сведений об отсутствии необходимого документа"), NoticeLayout::Fields, 541, 253,
             {date("cxMissingDate", "Дата отказа :", m + QStringLiteral("-DateRejected"), feminine),
              longText("cxMissingText", "Причина отказа :", m + QStringLiteral("-RejectionReason"), feminine,
                       FieldStyle::ShortText),
              line("cxDocumentCode", "Код документа :", m + QStringLiteral("-MissingDocumentInfo/-DocumentType"), masculine),
              line("cxDocumentNumber", "Номер документа :", m + QStringLiteral("-MissingDocumentInfo/-Number"), masculine)}),
        kind(11, QStringLiteral("Просмотр сведений о нарушении сроков подачи документа"), NoticeLayout::Fields, 541, 234,
             {date("cxNonEntryDate", "Крайний ожидаемый срок подачи документа :", n + QStringLiteral("-MaxExpectedDate"), feminine),
              nonEntryText}),
        kind(17, QStringLiteral("Просмотр сведений о прерывании оформления документа"), NoticeLayout::Fields, 541, 236,
             {date("cxAbortDate", "Дата прерывания :", k + QStringLiteral("-DateAborted"), feminine),
              longText("cxAbortText", "Причина прерывания :", k + QStringLiteral("-AbortReason"), feminine)}),
        kind(20, QStringLiteral("Просмотр сведений об аннулировании документа"), NoticeLayout::Fields, 541, 191,
             // The first letter of "Hомер" is a Latin H.
             {date("cxCancellationDate", "Дата фактического аннулирования :", x + QStringLiteral("-DateCancelled"), feminine),
              line("cxCancellationNumber", "Hомер регистрации документа :", x + QStringLiteral("-CancelledNumber"), masculine)}),
    };
}

QList<NoticeKind> preliminaryInformationKinds()
{
    // Builds the five readings that kinds 79 and 80 share. Every path is relative to the group
    // given, and each default is empty.
    const auto decision = [](const char *group, const char *numberLabel, const char *dateLabel, const char *lnpLabel) {
        const QString g = QString::fromLatin1(group) + u'/';
        return QList<Reading> {
            line("cxUinp", "Номер перевозки (УИНП) :", QStringLiteral("DeclarationID"), QString()),
            line("cxOperation", "Таможенная операция :", g + QStringLiteral("KOD_TO"), QString()),
            line("cxRegistrationNumber", numberLabel, g + QStringLiteral("NOM_REG"), QString()),
            combined("cxRegistrationDate", dateLabel, {g + QStringLiteral("DATE_REG"), g + QStringLiteral("TIME_REG")},
                     QString(), Combine::SpaceJoined),
            hiddenLine(line("cxRegistrationLnp", lnpLabel, g + QStringLiteral("LNP_REG"), QString())),
        };
    };
    // Kind 80 adds four readings from GD_0 after the shared five, which is why its window is
    // taller than kind 79's.
    QList<Reading> release = decision("GC_0", "Номер разрешения :", "Дата разрешения :", "ЛНП разрешения :");
    release << line("cxStampsCount", "Количество пломб :", QStringLiteral("GD_0/STAMP_COUNT"), neuter)
            << line("cxStamps", "Номера пломб :", QStringLiteral("GD_0/STAMP_NUMBERS"), neuter)
            << line("cxDateLimit", "Срок доставки :", QStringLiteral("GD_0/TRANSIT_DATE"), neuter)
            << line("cxCustomsCode", "Код ПТО назначения :", QStringLiteral("GD_0/DEST_CUST_CODE"), neuter);
    return {
        kind(78, QStringLiteral("Просмотр сведений о поступлении ЭПИ в ПТО"), NoticeLayout::Fields, 541, 155,
             {line("cxUinp", "Номер перевозки (УИНП) :", QStringLiteral("cat:RefDocumentID"), QString()),
              date("cxRegistrationDate", "Дата поступления :", QStringLiteral("cat:DocumentDateTime"), QString())}),
        kind(79, QStringLiteral("Просмотр сведений о регистрации документа"), NoticeLayout::Fields, 541, 218,
             decision("GA_0", "Регистрационный номер :", "Дата регистрации :", "ЛНП регистрации :"), finishEpiDecision),
        kind(80, QStringLiteral("Просмотр сведений о выпуске (отказе)"), NoticeLayout::Fields, 541, 313, release,
             finishEpiDecision),
        inSegoeUi(kind(74, QStringLiteral("Протокол ошибок ФЛК"), NoticeLayout::ControlLog, 831, 506, {}, finishEpiErrors)),
        inSegoeUi(kind(2, QStringLiteral("Просмотр сведений об отказе в принятии документа"), NoticeLayout::ControlLog, 831,
                       506, {}, finishRejection)),
    };
}

QList<NoticeKind> textKinds()
{
    const QString fault = QStringLiteral("s:Body/s:Fault/");
    const QString caption = QStringLiteral("Просмотр извещения");
    // Every text kind gets the same 541 by 236 Text layout; only the code, caption, readings,
    // finish and title differ.
    const auto text = [](int code, const QString &caption, QList<Reading> readings, Finish finish, const char *title) {
        NoticeKind k = kind(code, caption, NoticeLayout::Text, 541, 236, std::move(readings), finish);
        k.title = QString::fromUtf8(title);
        return k;
    };
    return {
        text(9, QStringLiteral("Просмотр сообщения об ошибке обработки документа"),
             {combined("cxText", "", {fault + QStringLiteral("s:Code/s:Subcode/s:Value"), fault + QStringLiteral("s:Reason/s:Text")},
                       QString(), Combine::CodeAndText)},
             finishText, "Содержание ошибки"),
        text(73, caption, {}, finishUinp, "Сведения о присвоении УИНП"),
        // 75 and 76 are read from their text (readTextRecord); 76 chooses its title there.
        text(75, caption, {}, nullptr, "Сведения о поступлении в ПТО"),
        text(76, caption, {}, nullptr, ""),
    };
}

const QList<NoticeKind> &kinds()
{
    // Built once on the first call and reused afterwards. Across the five tables each code appears
    // exactly once, 21 in all.
    static const QList<NoticeKind> all =
        permissionKinds() + remarksKinds() + reasonKinds() + preliminaryInformationKinds() + textKinds();
    return all;
}

const NoticeKind *kindOf(int code)
{
    // Returns a pointer into the static list, which stays valid for the rest of the run; a null
    // result means the code has no viewer.
    for (const NoticeKind &kind : kinds())
        if (kind.code == code)
            return &kind;
    return nullptr;
}

NoticeView emptyView(const NoticeKind &kind)
{
    NoticeView view;
    view.code = kind.code;
    view.layout = kind.layout;
    view.width = kind.width;
    view.height = kind.height;
    view.fontFamily = kind.fontFamily;
    view.caption = kind.caption;
    // An empty title is not copied, so NoticeView keeps its own; for code 76 readTextRecord sets
    // the title instead.
    if (!kind.title.isEmpty())
        view.title = kind.title;
    return view;
}

// ---- Text records of preliminary information ----------------------------------------

// Characters a to b of the record, counting from 1; positions past its end give nothing.
QString characters(const QString &text, int a, int b)
{
    // Characters 1 to 18 become mid(0, 18). On a short record mid returns what remains, or an
    // empty string.
    return text.mid(a - 1, b - a + 1);
}

void readTextRecord(const QString &text, NoticeView &view)
{
    // Code 75 shows characters 1 to 18 and 25 to 43; only text records reach this function.
    if (view.code == NoticeFileType::epiArrivalText) {
        view.text = QStringLiteral("Номер перевозки (УИНП): ") + characters(text, 1, 18)
                    + QStringLiteral("\n\nДата и время поступления в ПТО: \n") + characters(text, 25, 43);
        return;
    }
    // Any record that contains "OTKAZ" anywhere is read as a refusal.
    if (text.contains(QLatin1String("OTKAZ"))) {
        view.title = QStringLiteral("Основание для отказа");
        // Drops the first 76 characters and the last 3: a 100-character record gives mid(76, 21).
        // A record of 79 characters or fewer gives an empty text.
        view.text = text.size() > 79 ? text.mid(76, text.size() - 79) : QString();
        return;
    }
    view.title = QStringLiteral("Сведения о разрешении");
    // The office field is characters 65 to 72, eight in all. When it starts with "112" those three
    // are removed, so "11212345" becomes "12345".
    QString office = characters(text, 65, 72);
    if (office.startsWith(QLatin1String("112")))
        office = office.mid(3);
    view.text = QStringLiteral("Номер перевозки (УИНП): ") + characters(text, 1, 18)
                + QStringLiteral("\n\nНомер разрешения: ") + characters(text, 20, 42)
                + QStringLiteral("\nДата и время разрешения: ") + characters(text, 44, 51) + u' ' + characters(text, 53, 60)
                + QStringLiteral("\n\nСтрана назначения: ") + characters(text, 62, 63)
                + QStringLiteral("\nПТО назначения: ") + office;
}

// The remarks window of a notice with a control log.
std::shared_ptr<const NoticeView> remarksLog(const NoticeKind &kind, const XmlDocument &doc)
{
    // A window of its own with fixed size, font and caption, separate from the notice's view and
    // shared through a pointer to const.
    auto log = std::make_shared<NoticeView>();
    log->code = kind.code;
    log->layout = NoticeLayout::ControlLog;
    log->width = 831;
    log->height = 506;
    log->fontFamily = QStringLiteral("Segoe UI");
    log->caption = QStringLiteral("Протокол ошибок ФЛК");
    log->header = QStringLiteral("Дата контроля : ")
                  + getDocDate(doc, QStringLiteral("s:Body/-") + kind.remarksNotice + QStringLiteral("/-NoticeInfo/-ControlLog/-ControlDate"),
                               feminine, datePattern);
    const XmlNode body = findNodeByPath(doc.documentElement(), QStringLiteral("s:Body"));
    // Takes the same path as finishRejection, through the service namespace, under the notice
    // element the kind names.
    log->rows = ControlLog::read(
        ControlLog::serviceChild(ControlLog::serviceChild(body, kind.remarksNotice), QStringLiteral("NoticeInfo")));
    return log;
}

} // namespace

bool hasViewer(int code)
{
    return kindOf(code) != nullptr;
}

QString noViewerText(int code, const QString &kindName)
{
    // An empty kind name is replaced by the code, so code 99 with no name gives «99».
    return QStringLiteral("Извещение «%1» не открывается для просмотра.")
        .arg(kindName.isEmpty() ? QString::number(code) : kindName);
}

QList<int> viewerCodes()
{
    // Each code appears once in the tables, so the sorted list has no repeats.
    QList<int> codes;
    for (const NoticeKind &kind : kinds())
        codes.append(kind.code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

QString streamToText(const QByteArray &bytes)
{
    // Returns early and builds no decoder when there are no bytes.
    if (bytes.isEmpty())
        return {};
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QStringList lines(const QString &text)
{
    QStringList result;
    qsizetype start = 0;
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b", because a break right after
    // another adds an empty line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        result.append(text.mid(start, i - start));
        // A CR directly followed by LF counts as one break, so start moves past both.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a final line; a closing break leaves start equal to the
    // size and adds nothing.
    if (start < text.size())
        result.append(text.mid(start));
    return result;
}

std::optional<NoticeView> read(int code, const QByteArray &file)
{
    const NoticeKind *kind = kindOf(code);
    if (!kind)
        return std::nullopt;
    NoticeView view = emptyView(*kind);
    // Text kinds are routed here before any XML parsing, so their bytes are never parsed as XML.
    if (NoticeFileType::isText(code)) {
        readTextRecord(streamToText(file), view);
        return view;
    }
    const XmlDocument doc = XmlDocument::parse(file);
    // Fields follow the order of the table's readings, and the finishing step sees all of them.
    for (const Reading &r : kind->readings)
        view.fields.append({r.id, r.label, readValue(doc, r), r.style, r.hidden, r.panel});
    if (kind->finish)
        kind->finish(*kind, doc, view);
    if (!kind->remarksNotice.isEmpty()) {
        // A missing count reads as 0, which adds no remarks label; a count of 3 gives "Протокол
        // замечаний (3)".
        const int count = getDocInt(doc, QStringLiteral("s:Body/-") + kind->remarksNotice + QStringLiteral("/-NoticeInfo/-ControlLog/-EntryCount"), 0);
        if (count > 0)
            view.remarks = QStringLiteral("Протокол замечаний (%1)").arg(count);
        // The remarks window is attached whenever the kind names a notice element, even when the
        // count is 0.
        view.remarksLog = remarksLog(*kind, doc);
    }
    return view;
}

} // namespace NoticeReader
