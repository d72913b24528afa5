#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What a notice window shows, computed from the notice without a widget. The windows lay
// themselves out from it; `vorlent-doc notice` prints it.

// How a value stands in its window.
enum class FieldStyle {
    Line,      // a label on the left, the value in a read-only single-line box
    LongText,  // a centred title above a read-only box across the window
    ShortText, // the same, three lines high
    Lines,     // a titled multi-line box of left-aligned lines (box D of a permission)
};

struct NoticeField {
    QString id;    // the control's name: a stable identifier other software reads
    QString label; // the label, or the title above a long text
    QString value; // the text shown
    FieldStyle style = FieldStyle::Line;
    bool hidden = false; // the value box is hidden; its label shows
    QString panel;       // the panel the field stands in; empty outside the panels
};

// One row of a control log, its fields in their order; texts already cut to their widths.
struct ControlLogRow {
    QString errType;
    QString errSection;
    QString errField;
    QString errCode;
    QString errSubCode;
    QString errDescription;
    int errNo = 0;
};

// The window families: the labelled fields, the requirement window (resizable), its second
// form with a grid, the single-text window and the control-log list.
enum class NoticeLayout { Fields,
                          Requirement,
                          Requirement28,
                          Text,
                          ControlLog };

struct NoticeView {
    int code = 0;
    NoticeLayout layout = NoticeLayout::Fields;
    int width = 541; // client area
    int height = 135;
    QString fontFamily = QStringLiteral("Tahoma");
    QString caption;
    std::optional<QString> title;   // the title label of the text windows
    QList<NoticeField> fields;      // in the window's order
    QStringList switchableLabels;   // ids whose label depends on the notice
    QString panel;                  // code 8: "tdPanel" or "corrPanel"
    QString copyText;               // what "Копировать графу D" copies; empty for most kinds
    std::optional<QString> remarks; // the remarks button's caption; none while it is hidden
    std::optional<QString> text;    // the text of the text windows
    // The control-log windows.
    QString header;
    QList<ControlLogRow> rows;
    // The remarks window the remarks button opens (codes 3, 5, 15, 27).
    std::shared_ptr<const NoticeView> remarksLog;

    const NoticeField *field(const QString &id) const;
    QString value(const QString &id) const; // empty when there is no such field
    // The ids of the value boxes the window hides.
    QStringList hidden() const;
};
