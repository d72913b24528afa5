// notice CODE FILE [--json] [--remarks]: what the client's window for a notice of kind CODE
// shows of FILE.
#include "Commands.h"
#include "JsonText.h"
#include "document/DocumentError.h"
#include "notices/NoticeReader.h"

#include <QFile>
#include <cstdio>

namespace {

void print(FILE *stream, const QString &text) { std::fputs(text.toUtf8().constData(), stream); }

int usage()
{
    print(stderr, QStringLiteral("usage: vorlent-doc notice CODE FILE [--json] [--remarks]\n"));
    return 2;
}

// An absent optional becomes JSON null; a present one is quoted, even when it is empty.
QString nullable(const std::optional<QString> &text) { return text ? JsonText::string(*text) : QStringLiteral("null"); }

// There are always seven values, with errNo last, turned into a decimal string.
QStringList rowValues(const ControlLogRow &row)
{
    return {row.errType, row.errSection, row.errField, row.errCode, row.errSubCode, row.errDescription,
            QString::number(row.errNo)};
}

// Members are written in a fixed order; labels are included only for fields whose id is in
// switchableLabels.
QString json(const NoticeView &view)
{
    using namespace JsonText;
    QStringList fields, labels, hidden, rows;
    for (const NoticeField &f : view.fields) {
        fields << member(f.id, string(f.value));
        if (view.switchableLabels.contains(f.id))
            labels << member(f.id, string(f.label));
    }
    // hidden() is a call, computed from the view, unlike the fields read directly.
    for (const QString &id : view.hidden())
        hidden << string(id);
    const bool controlLog = view.layout == NoticeLayout::ControlLog;
    for (const ControlLogRow &row : view.rows) {
        QStringList cells;
        const QStringList values = rowValues(row);
        // Every value but the last is quoted; errNo stays bare so that it reads as a JSON number.
        for (qsizetype i = 0; i + 1 < values.size(); ++i)
            cells << string(values[i]);
        cells << values.last(); // errNo is a number
        rows << array(cells);
    }
    // header and rows are null unless the layout is ControlLog, and panel is null when empty;
    // json() does not filter fields by panel the way plain() does.
    return object({
               member(QStringLiteral("code"), QString::number(view.code)),
               member(QStringLiteral("caption"), string(view.caption)),
               member(QStringLiteral("title"), nullable(view.title)),
               member(QStringLiteral("fields"), object(fields)),
               member(QStringLiteral("labels"), object(labels)),
               member(QStringLiteral("hidden"), array(hidden)),
               member(QStringLiteral("panel"), view.panel.isEmpty() ? QStringLiteral("null") : string(view.panel)),
               member(QStringLiteral("copyText"), string(view.copyText)),
               member(QStringLiteral("remarks"), nullable(view.remarks)),
               member(QStringLiteral("text"), nullable(view.text)),
               member(QStringLiteral("header"), controlLog ? string(view.header) : QStringLiteral("null")),
               member(QStringLiteral("rows"), controlLog ? array(rows) : QStringLiteral("null")),
           })
           + u'\n';
}

// Aligned "label: value" lines.
QString plain(const NoticeView &view)
{
    // The window caption always comes first, then the optional title.
    QList<std::pair<QString, QString>> lines {{QStringLiteral("Окно"), view.caption}};
    if (view.title)
        lines.append({QStringLiteral("Заголовок"), *view.title});
    for (const NoticeField &f : view.fields) {
        // A field with no panel is always shown; a field on another panel than the view's is left
        // out.
        if (!f.panel.isEmpty() && f.panel != view.panel)
            continue;
        QString label = f.label;
        // Removes a trailing " :" so that the colon added below is not doubled; "Номер :" becomes
        // "Номер:".
        if (label.endsWith(QLatin1String(" :")))
            label.chop(2);
        lines.append({label, f.hidden ? f.value + QStringLiteral(" (скрыто)") : f.value});
    }
    if (view.text)
        lines.append({QStringLiteral("Текст"), *view.text});
    if (view.remarks)
        lines.append({QStringLiteral("Кнопка"), *view.remarks});
    // Only the last character of copyText is dropped here; json() prints it whole.
    if (!view.copyText.isEmpty())
        lines.append({QStringLiteral("Графа D"), view.copyText.chopped(1)});
    if (view.layout == NoticeLayout::ControlLog)
        lines.append({QStringLiteral("Протокол"), view.header});
    // Example: with labels "Окно" and "Заголовок", width is 9, so every label plus its colon is
    // padded to 11 characters.
    qsizetype width = 0;
    for (const auto &[label, value] : lines)
        width = std::max(width, label.size());
    QString out;
    // Continuation lines of a multi-line value get the same indent, so they line up under the
    // value column.
    const QString indent(width + 2, u' ');
    for (const auto &[label, value] : lines) {
        QString shown = value;
        shown.replace(u'\n', u'\n' + indent);
        out += (label + u':').leftJustified(width + 2) + shown + u'\n';
    }
    // Control-log rows follow the aligned lines, one per line, joined by " | ".
    for (const ControlLogRow &row : view.rows)
        out += rowValues(row).join(QStringLiteral(" | ")) + u'\n';
    return out;
}

} // namespace

// Options may come anywhere among the two positional arguments.
int noticeCommand(const QStringList &arguments)
{
    bool asJson = false, remarks = false;
    QStringList positional;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--json"))
            asJson = true;
        else if (argument == QLatin1String("--remarks"))
            remarks = true;
        else if (argument.startsWith(u'-') && argument.size() > 1 && !argument.at(1).isDigit())
            return usage();
        else
            positional << argument;
    }
    // value(0) gives an empty string when there are no arguments, so toInt fails and usage is
    // printed.
    bool isNumber = false;
    const int code = positional.value(0).toInt(&isNumber);
    if (positional.size() != 2 || !isNumber)
        return usage();
    // Status 3 means a valid request the reader cannot serve, distinct from 2 for usage and 1 for
    // file or parse errors.
    if (!NoticeReader::hasViewer(code)) {
        print(stderr, QStringLiteral("no viewer for code %1\n").arg(code));
        return 3;
    }
    QFile file(positional[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        print(stderr, QStringLiteral("%1: %2\n").arg(positional[1], file.errorString()));
        return 1;
    }
    try {
        const std::optional<NoticeView> view = NoticeReader::read(code, file.readAll());
        const NoticeView *shown = &*view;
        // --remarks switches to the view nested in remarksLog and fails with 3 when the notice has
        // none.
        if (remarks) {
            if (!view->remarksLog) {
                print(stderr, QStringLiteral("no remarks window for code %1\n").arg(code));
                return 3;
            }
            shown = view->remarksLog.get();
        }
        print(stdout, asJson ? json(*shown) : plain(*shown));
        return 0;
    } catch (const DocumentError &error) {
        // Errors are prefixed with the file name, on one line.
        print(stderr, positional[1] + QStringLiteral(": ") + error.message().simplified() + u'\n');
        return 1;
    }
}
