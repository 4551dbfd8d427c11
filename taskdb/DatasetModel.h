#pragma once

#include "taskdb/Dataset.h"

#include <QAbstractTableModel>

namespace taskdb {

// A table model over one view for the grids: one column per field, one row per row of the view.
// Editing a cell moves the view to that row, puts it in edit state and sets the value; the row is
// posted when the view leaves it. While the view's controls are disabled the model keeps its old shape
// and is reset once they are enabled again.
class DatasetModel : public QAbstractTableModel, private DatasetObserver {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);
    ~DatasetModel() override;

    Dataset& dataset() { return m_dataset; }
    // Column titles; a field without one shows its name.
    void setTitle(const QString& field, const QString& title);
    int columnOf(const QString& field) const { return m_dataset.fieldIndex(field); }
    // Rows are coming, going or moving: a view that moves its cursor meanwhile does so on its own, not the user.
    bool rowsChanging() const { return m_rowsChanging > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The view's current row changed (-1: none).
    void currentRowChanged(int row);

private:
    bool isCell(const QModelIndex& index) const;
    void aboutToReset() override;
    void resetDone() override;
    void aboutToInsertRow(int row) override;
    void rowInserted(int row) override;
    void aboutToRemoveRow(int row) override;
    void rowRemoved(int row) override;
    void aboutToMoveRow(int from, int to) override;
    void rowMoved() override;
    void rowChanged(int row) override;
    void currentChanged(int row) override;

    Dataset& m_dataset;
    int m_rows = 0;
    int m_rowsChanging = 0;
    bool m_resetting = false;
    QHash<int, QString> m_titles;
};

} // namespace taskdb
