/*
 * A table model of documents: each row is a DocumentRow and each column is a grid band. data()
 * gives the band's texts for the delegate, a joined display text, a tooltip of caption: value
 * lines and the row colours. fieldText() formats values: status ids become names, dates get
 * day-first formats, and the office code is blank for one declaration type when the model is so
 * configured. Helpers convert between QColor and integer colours that hold red in the low byte.
 */
#include "DocumentListModel.h"

#include "server/DocumentStatuses.h"

QColor winColorToQColor(WinColor color)
{
    // A negative value means no colour and yields an invalid QColor.
    if (color < 0)
        return {};
    // Red is in the low byte, green in the next and blue in the third: 0x0000FF gives (255, 0, 0).
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

WinColor qColorToWinColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

RowColors rowColorsOf(const RowStyle &even, const RowStyle &odd)
{
    return {winColorToQColor(even.background), winColorToQColor(even.textColor), winColorToQColor(odd.background),
            winColorToQColor(odd.textColor)};
}

DocumentListModel::DocumentListModel(QList<GridBand> bands, bool blankOfficeForEdt, QObject *parent)
    : QAbstractTableModel(parent), m_bands(std::move(bands)), m_blankOfficeForEdt(blankOfficeForEdt)
{
}

void DocumentListModel::setStatusNames(const DocumentStatuses &statuses)
{
    // For a duplicated id, the first name is kept.
    m_statusNames.clear();
    for (const DocumentStatusInfo &s : statuses.items())
        if (!m_statusNames.contains(s.statusId))
            m_statusNames.insert(s.statusId, s.statusName);
    for (GridBand &band : m_bands)
        for (GridField &f : band.bothRows)
            if (f.field == QLatin1String("rq_status"))
                f.wholeValues = m_statusNames.values();
    // With no rows, there is no valid range to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DocumentListModel::fitContents(const QFont &cellFont, const QFont &headerFont)
{
    DocumentGridLayout::fitContents(m_bands, cellFont, headerFont);
}

void DocumentListModel::setRowStyles(const RowStyle &even, const RowStyle &odd)
{
    m_colors = rowColorsOf(even, odd);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DocumentListModel::setRows(QList<DocumentRow> rows)
{
    // A reset makes views query every row and column again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const DocumentRow *DocumentListModel::row(int row) const
{
    // An out-of-range row gives null, and fieldText() then returns an empty text.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

QString DocumentListModel::fieldText(int row, const QString &field) const
{
    const DocumentRow *document = this->row(row);
    if (!document)
        return {};
    const QVariant v = document->value(field);
    if (v.isNull())
        return {};
    if (field == QLatin1String("rq_status")) {
        const int id = v.toInt();
        // An unknown id is shown as its number.
        return m_statusNames.value(id, QString::number(id));
    }
    if (field == QLatin1String("rq_ptoid") && m_blankOfficeForEdt
        && document->declarationType == QStringLiteral("ЭДТ"))
        return {};
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        // rq_update also shows the time; other dates show the day only.
        return field == QLatin1String("rq_update") ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                                   : t.toString(QStringLiteral("dd.MM.yyyy"));
    }
    return v.toString();
}

QList<const GridField *> DocumentListModel::visibleFields(int band) const
{
    QList<const GridField *> fields;
    const GridBand &b = m_bands.at(band);
    for (const QList<GridField> *row : {&b.bothRows, &b.upperRow, &b.lowerRow})
        for (const GridField &f : *row)
            if (!f.hidden)
                fields.append(&f);
    return fields;
}

QStringList DocumentListModel::bandTexts(int row, int band) const
{
    QStringList texts;
    for (const GridField *f : visibleFields(band))
        texts.append(fieldText(row, f->field));
    return texts;
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DocumentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_bands.size());
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    // Indexes outside the rows or bands give an empty value.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    switch (role) {
    case BandTextsRole:
        return bandTexts(row, index.column());
    case Qt::DisplayRole:
        // The display text is the band's field texts joined by spaces.
        return bandTexts(row, index.column()).join(QLatin1Char(' '));
    case Qt::ToolTipRole: {
        QStringList lines;
        for (const GridField *f : visibleFields(index.column()))
            lines.append(f->caption + QStringLiteral(": ") + fieldText(row, f->field));
        return lines.join(QLatin1Char('\n'));
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        return m_colors.forRow(row, role);
    default:
        return {};
    }
}

QVariant DocumentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == BandTextsRole) {
        QStringList captions;
        for (const GridField *f : visibleFields(section))
            captions.append(f->caption);
        // Captions are joined as, for example, "Дата / ПТО".
        return role == BandTextsRole ? QVariant(captions) : QVariant(captions.join(QStringLiteral(" / ")));
    }
    // The captions whole, where the header has too little room for one.
    if (role == Qt::ToolTipRole)
        return headerData(section, orientation, BandTextsRole).toStringList().join(QLatin1Char('\n'));
    return {};
}
