/*
 * Adapts a Dataset to Qt's table model: each field of the view is a column, and each row in memory
 * is a row. The model registers itself as the dataset's observer and turns its before and after
 * row notifications into Qt's begin and end calls for insert, remove, move and reset. It keeps its
 * own row count, m_rows, and changes it only between those paired calls, so Qt never sees a count
 * that disagrees with them. Cell edits move the dataset to the row, enter edit state and set the
 * value; posting is left to the dataset.
 */
#include "taskdb/DatasetModel.h"

#include "taskdb/DecimalText.h"

#include <QDate>

namespace taskdb {

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_rows(dataset.recordCount())
{
    m_dataset.addObserver(this);
}

DatasetModel::~DatasetModel() { m_dataset.removeObserver(this); }

bool DatasetModel::isCell(const QModelIndex& index) const
{
    // Rows are checked against m_rows, not the dataset's live count, so an index the model has not
    // yet been told about is refused.
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() < m_rows
        && index.column() < columnCount();
}

void DatasetModel::setTitle(const QString& field, const QString& title)
{
    const int column = m_dataset.fieldIndex(field);
    if (column < 0)
        return;
    m_titles.insert(column, title);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_dataset.fields().size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Out of step while controls are disabled: the row may be gone, which value() answers with nothing.
    const QVariant v = m_dataset.value(index.row(), index.column());
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // One form of a date everywhere, the one the task page shows.
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    // Numbers as the user writes them, the form the cell's editor opens with.
    if (role == Qt::DisplayRole && v.isValid() && !v.isNull())
        return valueText(v);
    return v;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= int(m_dataset.fields().size()))
        return {};
    return m_titles.value(section, m_dataset.fields()[size_t(section)].name);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const FieldDef& f = m_dataset.fields()[size_t(index.column())];
    // Only stored fields that are not read-only can be edited; calculated and lookup fields are
    // display only.
    if (f.kind == FieldKind::Data && !f.readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isCell(index))
        return false;
    // setValue acts on the current row, so the dataset moves there first. A refused move, such as
    // a BeforeScroll handler or a pending edit that cannot post, refuses the cell edit.
    if (m_dataset.recNo() != index.row() && !m_dataset.moveTo(index.row()))
        return false;
    return m_dataset.edit() && m_dataset.setValue(m_dataset.fields()[size_t(index.column())].name, value);
}

void DatasetModel::aboutToReset()
{
    // Nested reset notices open only one Qt reset, so each beginResetModel is paired with exactly
    // one endResetModel.
    if (!m_resetting) {
        m_resetting = true;
        beginResetModel();
    }
}

void DatasetModel::resetDone()
{
    // The count is re-read on every resetDone, even without a matching aboutToReset.
    m_rows = m_dataset.recordCount();
    if (m_resetting) {
        m_resetting = false;
        endResetModel();
    }
}

void DatasetModel::aboutToInsertRow(int row)
{
    ++m_rowsChanging;
    beginInsertRows({}, row, row);
}

void DatasetModel::rowInserted(int)
{
    // The count grows before endInsertRows, so Qt reads the new count when the insert completes.
    ++m_rows;
    endInsertRows();
    --m_rowsChanging;
}

void DatasetModel::aboutToRemoveRow(int row)
{
    ++m_rowsChanging;
    beginRemoveRows({}, row, row);
}

void DatasetModel::rowRemoved(int)
{
    --m_rows;
    endRemoveRows();
    --m_rowsChanging;
}

void DatasetModel::aboutToMoveRow(int from, int to)
{
    // For example, a row moving from 2 to 5 is given destination 6, and one moving from 5 to 2 is
    // given destination 2.
    ++m_rowsChanging;
    // Qt names the destination as the row before which the moved row lands, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
}

void DatasetModel::rowMoved()
{
    endMoveRows();
    --m_rowsChanging;
}

void DatasetModel::rowChanged(int row)
{
    // Rows beyond the model's own count are ignored, since Qt has not been told about them.
    if (row < 0 || row >= m_rows)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Re-emitted as a signal so views can follow the dataset's current row.
void DatasetModel::currentChanged(int row) { emit currentRowChanged(row); }

} // namespace taskdb
