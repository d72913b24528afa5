#pragma once
// Whether the texts a window shows fit their widgets, measured with each widget's font metrics
// against the rectangle its style draws the text in (never by comparing pixels). Labels may
// wrap (every word must still fit, and the lines the height) or be elided by the program ("…");
// buttons and grid headers must show their text whole, or wrap where the header wraps.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <QtMath>

#include <climits>

namespace TextFit {

inline QString widgetName(const QWidget &w)
{
    const QString name = w.objectName().isEmpty() ? QStringLiteral("(unnamed)") : w.objectName();
    return QString::fromLatin1(w.metaObject()->className()) + QLatin1Char(' ') + name;
}

inline QString failure(const QWidget &w, const QString &text, int needs, int has, const char *what = "wide")
{
    return QStringLiteral("%1 \"%2\": needs %3 px %4, has %5").arg(widgetName(w), text).arg(needs).arg(QLatin1String(what)).arg(has);
}

// The text as drawn: "&&" is one ampersand, a single "&" marks the mnemonic and is not drawn.
inline QString withoutMnemonics(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

inline int widestWord(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest;
}

inline int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\\r?\\n"))))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline void checkLabel(const QLabel &label, QStringList &failures)
{
    QString text = label.text();
    if (text.isEmpty() || text.contains(QChar(0x2026)))
        return; // nothing, or elided by the program on purpose
    const int margin = label.margin() + qMax(label.indent(), 0);
    const QRect room = label.contentsRect().adjusted(margin, label.margin(), -margin, -label.margin());
    const bool rich = label.textFormat() == Qt::RichText
                      || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        text = document.toPlainText();
        if (label.wordWrap()) {
            document.setTextWidth(room.width());
            if (document.size().width() > room.width() + 1)
                failures << failure(label, text, qCeil(document.size().width()), room.width());
            else if (document.size().height() > room.height() + 1)
                failures << failure(label, text, qCeil(document.size().height()), room.height(), "high");
        } else if (document.idealWidth() > room.width() + 1) {
            failures << failure(label, text, qCeil(document.idealWidth()), room.width());
        }
        return;
    }
    const QFontMetrics metrics(label.font());
    if (label.wordWrap()) {
        const int word = widestWord(metrics, text);
        if (word > room.width()) {
            failures << failure(label, text, word, room.width());
            return;
        }
        const int height = metrics.boundingRect(QRect(0, 0, room.width(), INT_MAX), Qt::TextWordWrap, text).height();
        if (height > room.height())
            failures << failure(label, text, height, room.height(), "high");
        return;
    }
    const int width = widestLine(metrics, text);
    const int lines = int(text.count(u'\n')) + 1;
    if (width > room.width())
        failures << failure(label, text, width, room.width());
    else if (lines > 1 && metrics.lineSpacing() * (lines - 1) + metrics.height() > room.height())
        failures << failure(label, text, metrics.lineSpacing() * (lines - 1) + metrics.height(), room.height(), "high");
}

inline void checkButton(const QAbstractButton &button, QStringList &failures)
{
    const QString text = withoutMnemonics(button.text());
    if (text.isEmpty() || text.contains(QChar(0x2026)))
        return;
    if (auto *tool = qobject_cast<const QToolButton *>(&button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // A tool button's hint is its text and icon with the style's frame.
        if (tool->sizeHint().width() > tool->width())
            failures << failure(button, text, tool->sizeHint().width(), tool->width());
        return;
    }
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(&button))
        contents = QStyle::SE_RadioButtonContents;
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    int needs = QFontMetrics(button.font()).horizontalAdvance(text);
    if (!button.icon().isNull())
        needs += button.iconSize().width() + 4;
    if (needs > room.width())
        failures << failure(button, text, needs, room.width());
}

// The style option a header paints a section with (the caption, its alignment as the model
// or the header gives it), reached through a pointer to the protected member.
struct HeaderOptions : QHeaderView {
    static QStyleOptionHeader of(const QHeaderView &header, int section)
    {
        QStyleOptionHeader option;
        option.initFrom(&header);
        (header.*(&HeaderOptions::initStyleOptionForIndex))(&option, section);
        option.rect = QRect(0, 0, header.sectionSize(section), header.height());
        return option;
    }
};

inline void checkHeader(const QHeaderView &header, QStringList &failures)
{
    // The document grid's banded header draws (and elides) its captions per cell itself;
    // DocumentGridFit measures those.
    if (!header.model() || header.orientation() != Qt::Horizontal || header.inherits("BandedHeader"))
        return;
    const QFontMetrics metrics(header.font());
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QStyleOptionHeader option = HeaderOptions::of(header, section);
        if (option.text.isEmpty())
            continue;
        const QRect room = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
        if (!(option.textAlignment & Qt::TextWordWrap)) {
            if (metrics.horizontalAdvance(option.text) > room.width())
                failures << failure(header, option.text, metrics.horizontalAdvance(option.text), room.width());
            continue;
        }
        const int word = widestWord(metrics, option.text);
        const int height =
            metrics.boundingRect(QRect(0, 0, qMax(room.width(), 1), INT_MAX), Qt::TextWordWrap, option.text).height();
        if (word > room.width())
            failures << failure(header, option.text, word, room.width());
        else if (height > room.height())
            failures << failure(header, option.text, height, room.height(), "high");
    }
}

// Every shown label, button and horizontal grid header of the window whose text does not fit.
inline QStringList failures(const QWidget &window)
{
    // Texts set since the last layout (a countdown's) get their room first.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList found;
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(const_cast<QWidget *>(&window));
    for (const QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        if (auto *label = qobject_cast<const QLabel *>(w))
            checkLabel(*label, found);
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            checkButton(*button, found);
        else if (auto *header = qobject_cast<const QHeaderView *>(w))
            checkHeader(*header, found);
    }
    return found;
}

} // namespace TextFit
