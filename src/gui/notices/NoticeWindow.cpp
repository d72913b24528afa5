/*
 * Builds a modal window from a parsed NoticeView and chooses its body by the view's layout:
 * labelled fields, a requirement with its date lines on a top panel, a title with a text, or a
 * control log grid. Under the body sit a Close button and, when the view carries a remarks log, a
 * remarks button. That button opens the log as a nested NoticeWindow with the same row colours.
 * Requirement windows can grow and be maximised from their given size, while the other layouts are
 * fixed to it. createFileViewer turns a file's bytes into such a window, or into nothing when the
 * reader cannot read them.
 */
#include "NoticeWindow.h"

#include "gui/common/WrappingHeader.h"
#include "ControlLogModel.h"
#include "notices/NoticeReader.h"
#include "platform/BusyCursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Every bold text in the window uses Tahoma at the size given.
QFont boldFont(int pointSize)
{
    QFont f(QStringLiteral("Tahoma"), pointSize);
    f.setBold(true);
    return f;
}

// Read-only boxes without a border, on the window's face colour.
void lookLikeFace(QWidget *box)
{
    QPalette p = box->palette();
    // Base is the colour behind editable text; copying Window into it removes the white field.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
}

QTextEdit *longTextBox(QWidget *parent, const QString &id, const QString &text, Qt::Alignment alignment, const QFont &font)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(id);
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    // The scroll bar always shows, so the text's wrapping width stays the same whether or not the
    // text overflows.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setFont(font);
    // Alignment goes into the document's default option so it holds for every paragraph of the
    // text set next.
    box->document()->setDefaultTextOption(QTextOption(alignment));
    box->setPlainText(text);
    lookLikeFace(box);
    return box;
}

// A part of the window: its widgets stacked top to bottom, without margins of its own.
QVBoxLayout *columnOf(QWidget *part)
{
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

QLabel *centredTitle(QWidget *parent, const QString &text, const QString &objectName, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

// Cells centred, the type icon at the right of its cell.
class ControlLogDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The alignment is forced here, not read from the model's alignment role.
        option->displayAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Right;
        // Lets long descriptions break over lines; the rows' ResizeToContents height then grows to
        // fit.
        option->features |= QStyleOptionViewItem::WrapText;
    }
};

} // namespace

NoticeWindow::NoticeWindow(QWidget *owner, NoticeView view) : QDialog(owner), m_view(std::move(view))
{
    setWindowTitle(m_view.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Child widgets without a font of their own inherit this family at 8 points.
    setFont(QFont(m_view.fontFamily, 8));

    auto *layout = new QVBoxLayout(this);
    switch (m_view.layout) {
    case NoticeLayout::Fields:
        layout->addWidget(buildFields(m_view.fields));
        break;
    case NoticeLayout::Requirement:
    case NoticeLayout::Requirement28: {
        // The dates and the title stand in a top panel; the text (or the grid) grows below it.
        QList<NoticeField> dates, texts;
        for (const NoticeField &f : m_view.fields)
            (f.style == FieldStyle::Line ? dates : texts).append(f);
        m_topPanel = buildFields(dates);
        m_topPanel->setObjectName(QStringLiteral("topPanel"));
        m_topPanel->setFixedWidth(541);
        layout->addWidget(m_topPanel, 0, Qt::AlignHCenter);
        // Requirement28 puts the empty grid below instead of the collected text fields, so those
        // fields are not shown for it.
        layout->addWidget(m_view.layout == NoticeLayout::Requirement ? buildFields(texts) : buildRequirementGrid(), 1);
        break;
    }
    case NoticeLayout::Text:
        layout->addWidget(buildText());
        break;
    case NoticeLayout::ControlLog:
        layout->addWidget(buildControlLog());
        break;
    }

    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects too
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    // The button exists whenever a remarks log does; its caption is the view's remarks text or the
    // default one.
    if (m_view.remarksLog) {
        // Hidden while the notice counts no remarks.
        m_remarksButton = new QPushButton(m_view.remarks.value_or(QStringLiteral("Протокол замечаний")), this);
        m_remarksButton->setObjectName(QStringLiteral("remarksButton"));
        m_remarksButton->setFont(boldFont(8));
        m_remarksButton->setAutoDefault(false);
        m_remarksButton->setVisible(m_view.remarks.has_value());
        connect(m_remarksButton, &QPushButton::clicked, this, &NoticeWindow::showRemarks);
        buttons->addWidget(m_remarksButton);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    if (m_view.layout == NoticeLayout::Requirement || m_view.layout == NoticeLayout::Requirement28) {
        resize(m_view.width, m_view.height);
        setMinimumSize(m_view.width, m_view.height);
        setWindowFlag(Qt::WindowMaximizeButtonHint);
    } else {
        setFixedSize(m_view.width, m_view.height);
    }
}

NoticeWindow::~NoticeWindow() = default;

QWidget *NoticeWindow::buildFields(const QList<NoticeField> &fields)
{
    auto *area = new QWidget(this);
    auto *column = columnOf(area);
    QGridLayout *grid = nullptr; // the labelled rows being added to gridHost
    QWidget *gridHost = nullptr;
    QList<QGridLayout *> grids;
    int labelWidth = 0;
    // Panels by name, made the first time a field names them; fields without a panel go straight
    // onto the area.
    QHash<QString, QWidget *> panels;
    for (const NoticeField &f : fields) {
        QWidget *host = area;
        QVBoxLayout *hostColumn = column;
        if (!f.panel.isEmpty()) {
            QWidget *&panel = panels[f.panel];
            if (!panel) {
                panel = new QWidget(area);
                panel->setObjectName(f.panel);
                columnOf(panel);
                // Only the panel the view names as current is shown; the others are built but
                // hidden.
                panel->setVisible(f.panel == m_view.panel);
                column->addWidget(panel, 1);
            }
            host = panel;
            // The cast holds because the panel's only layout is the column that columnOf gave it.
            hostColumn = static_cast<QVBoxLayout *>(panel->layout());
        }
        if (f.style == FieldStyle::Line) {
            // A new grid starts for the first Line field, after a non-Line field has cleared grid,
            // and when the field moves to another host; for example Line, Line, ShortText, Line
            // gives two grids.
            if (!grid || gridHost != host) {
                grid = new QGridLayout;
                gridHost = host;
                grid->setColumnStretch(1, 1);
                hostColumn->addLayout(grid);
                grids.append(grid);
            }
            const int row = grid->rowCount();
            auto *label = new QLabel(f.label, host);
            label->setObjectName(f.id + QStringLiteral("Label"));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Label widths are only all known once every label exists, so the widest is applied
            // after the loop.
            labelWidth = qMax(labelWidth, label->sizeHint().width());
            auto *box = new QLineEdit(f.value, host);
            box->setObjectName(f.id);
            box->setReadOnly(true);
            box->setFrame(false);
            box->setFont(boldFont(8));
            // A value wider than the box shows from its start rather than its end.
            box->setCursorPosition(0);
            lookLikeFace(box);
            // Only the value box hides; its label still shows.
            box->setVisible(!f.hidden);
            grid->addWidget(label, row, 0);
            grid->addWidget(box, row, 1);
            continue;
        }
        // Ends the current grid, so the next Line field opens a fresh one below this text.
        grid = nullptr;
        const bool lines = f.style == FieldStyle::Lines;
        auto *title = centredTitle(host, f.label, f.id + QStringLiteral("Label"), lines ? boldFont(9) : QFont(font()));
        // Lines fields get regular 10-point text under a bold 9-point title; other texts get bold
        // 10-point text under a title in the window font.
        QFont textFont = lines ? QFont(QStringLiteral("Tahoma"), 10) : boldFont(10);
        // Box D and the requirement's text read as lines from the left; the other long texts are centred.
        const bool fromLeft = lines || m_view.layout == NoticeLayout::Requirement;
        QTextEdit *box = longTextBox(host, f.id, f.value, fromLeft ? Qt::AlignLeft : Qt::AlignHCenter, textFont);
        if (f.style == FieldStyle::ShortText)
            box->setFixedHeight(QFontMetrics(textFont).lineSpacing() * 3 + 8);
        hostColumn->addWidget(title);
        hostColumn->addWidget(box, 1);
    }
    // The labelled rows of every panel line up in one column.
    for (QGridLayout *g : grids)
        g->setColumnMinimumWidth(0, labelWidth);
    column->addStretch(0);
    return area;
}

QWidget *NoticeWindow::buildText()
{
    auto *area = new QWidget(this);
    auto *column = columnOf(area);
    // A missing title or text shows as empty.
    m_titleLabel = centredTitle(area, m_view.title.value_or(QString()), QStringLiteral("titleLabel"), boldFont(9));
    m_textBox = longTextBox(area, QStringLiteral("textBox"), m_view.text.value_or(QString()), Qt::AlignHCenter, boldFont(10));
    m_textBox->setFixedHeight(137);
    column->addWidget(m_titleLabel);
    column->addWidget(m_textBox);
    column->addStretch(1);
    return area;
}

QWidget *NoticeWindow::buildControlLog()
{
    auto *area = new QWidget(this);
    auto *column = columnOf(area);
    m_headerBox = longTextBox(area, QStringLiteral("headerBox"), m_view.header, Qt::AlignHCenter, boldFont(10));
    m_headerBox->setFixedHeight(57);
    // The window, as parent, owns the model; the grid, as parent, owns the delegate.
    m_errorModel = new ControlLogModel(m_view.rows, this);
    m_errorModel->setObjectName(QStringLiteral("errorModel"));
    m_errorGrid = new QTableView(area);
    m_errorGrid->setObjectName(QStringLiteral("errorGrid"));
    m_errorGrid->setModel(m_errorModel);
    m_errorGrid->setItemDelegate(new ControlLogDelegate(m_errorGrid));
    m_errorGrid->setFixedHeight(392);
    m_errorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errorGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_errorGrid->setSortingEnabled(false);
    m_errorGrid->setWordWrap(true);
    m_errorGrid->verticalHeader()->hide();
    m_errorGrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_errorGrid->horizontalHeader()->setSectionsMovable(false);
    m_errorGrid->horizontalHeader()->setStretchLastSection(true);
    WrappingHeader::install(m_errorGrid);
    // The last column stretches over what the others leave: a fixed width there would scroll.
    for (int c = 0; c < ControlLogModel::ColumnCount - 1; ++c)
        m_errorGrid->setColumnWidth(c, ControlLogModel::columnWidth(c));
    // The first row becomes current when there is one; an empty log has no row 0 to select.
    if (m_errorModel->rowCount() > 0)
        m_errorGrid->setCurrentIndex(m_errorModel->index(0, 0));
    column->addWidget(m_headerBox);
    column->addWidget(m_errorGrid);
    return area;
}

QWidget *NoticeWindow::buildRequirementGrid()
{
    // Laid out with its columns, but nothing in the notice fills it.
    auto *area = new QWidget(this);
    auto *column = columnOf(area);
    column->addWidget(centredTitle(area, QStringLiteral("Содержание требования :"), QStringLiteral("requirementTitle"),
                                   QFont(font())));
    // Zero rows and three columns; below the title it takes all spare height through stretch
    // factor 1.
    m_requirementGrid = new QTableWidget(0, 3, area);
    m_requirementGrid->setObjectName(QStringLiteral("requirementGrid"));
    m_requirementGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Индивидуальная накладная"), QStringLiteral("Тип"), QStringLiteral("Описание")});
    m_requirementGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_requirementGrid->verticalHeader()->hide();
    m_requirementGrid->horizontalHeader()->setStretchLastSection(true);
    WrappingHeader::install(m_requirementGrid);
    column->addWidget(m_requirementGrid, 1);
    return area;
}

void NoticeWindow::setRowColors(const RowColors &colors)
{
    m_colors = colors;
    // Only buildControlLog sets a model; other layouts keep the colours for their remarks window
    // alone.
    if (m_errorModel)
        m_errorModel->setRowColors(colors);
}

void NoticeWindow::showRemarks()
{
    if (!m_view.remarksLog)
        return;
    // The nested window is built from the remarks log's own view, lives on the stack with this
    // window as owner, and is destroyed when showRemarks returns.
    NoticeWindow log(this, *m_view.remarksLog);
    log.setRowColors(m_colors);
    log.exec();
}

void NoticeWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base show, so the window opens with Close focused.
    m_closeButton->setFocus();
}

std::unique_ptr<NoticeWindow> createFileViewer(QWidget *owner, int code, const QByteArray &file)
{
    // The busy cursor covers both the parsing and the building of the window.
    BusyCursor busy;
    std::optional<NoticeView> view = NoticeReader::read(code, file);
    // An empty result from the reader gives a null window and no message.
    if (!view)
        return nullptr;
    return std::make_unique<NoticeWindow>(owner, std::move(*view));
}
