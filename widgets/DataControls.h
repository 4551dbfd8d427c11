#pragma once

#include "taskdb/Dataset.h"
#include "taskdb/DatasetModel.h"

#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QKeyEvent;
class QToolButton;

namespace widgets {

class DbNavigator;

// Turns every change of a view (rows, current row, values) into one signal for the bound controls.
class DatasetWatcher : public QObject, private taskdb::DatasetObserver {
    Q_OBJECT
public:
    explicit DatasetWatcher(taskdb::Dataset& dataset, QObject* parent = nullptr);
    ~DatasetWatcher() override;

signals:
    void changed();

private:
    void resetDone() override { emit changed(); }
    void rowInserted(int) override { emit changed(); }
    void rowRemoved(int) override { emit changed(); }
    void rowMoved() override { emit changed(); }
    void rowChanged(int) override { emit changed(); }
    void currentChanged(int) override { emit changed(); }

    taskdb::Dataset& m_dataset;
};

// One column of a grid, in the grid's fixed order.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    bool visible = true;
    bool readOnly = false;
    QColor background; // invalid: the grid's own
    QColor foreground;
    // A drop-down of library rows: shows lookupText of the lookup view's rows and writes the chosen row's
    // lookupKey into this view's keyField.
    taskdb::Dataset* lookup = nullptr;
    QString keyField;
    QString lookupKey;
    QString lookupText;
    int dropDownRows = 8;
    // The shown text of a value (the field's display format); empty: the value as it is.
    std::function<QString(const QVariant&)> format;
    // Where the text stands; 0: numbers right, the rest left.
    Qt::Alignment alignment {};
};

// The fixed values a cell of the field is picked from: the field's allowed words, "False" and "True" for a
// Boolean, nothing for any other field.
QStringList pickListOf(const taskdb::FieldDef& field);

// The grid's table model: the columns' colours and read-only flags, editable drop-down columns, and every
// refused change reported to the user in one place.
class GridModel : public taskdb::DatasetModel {
    Q_OBJECT
public:
    GridModel(taskdb::Dataset& dataset, QWidget* owner);
    void setColumns(const std::vector<GridColumn>& columns);
    const GridColumn* columnSpec(int modelColumn) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QWidget* m_owner;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_specOf; // model column -> column list index, -1 when not listed
};

// False for the navigation and modifier keys (and F1, which only asks for help); true for every other key,
// as it would edit the cell or field it reaches. The task page and the libraries decide with it whether a
// key pressed in a grid is an attempt to edit.
bool EditKeys(int key);

// A grid bound to a view: its columns in a fixed order (a moved column goes straight back), drop-downs
// (library rows for lookup columns, the field's pick list for fields of fixed values), read-only and coloured columns.
// The grid and the view share the current row; a modified row is posted when the user leaves the cell, the row or the
// grid. A new row is given up by Esc, typed or not (right after a refused value by the second Esc), and, when nothing
// was typed into it, when another control of the window takes the focus. A value refused as its cell's editor closes
// keeps the cursor in that cell, whatever key or click closed it.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(taskdb::Dataset& dataset, QWidget* parent = nullptr);
    ~DataGrid() override;
    using QTableView::edit;

    taskdb::Dataset& dataset() { return m_dataset; }
    GridModel* gridModel() { return m_model; }
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    int columnCountListed() const { return int(m_columns.size()); }
    // The selected column as its index in the column list (hidden columns counted); -1 when none.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // Widths in column list order, -1 for a hidden column.
    std::vector<int> listedWidths() const;
    // The width a column is given; a column is never narrower than the texts of its rows (see fitColumns).
    void setListedWidth(int index, int width);
    // Widens each column that would cut a text of its rows to the widest of them, and returns a widened column
    // to its given width once its texts are shorter again; a column the user sized by hand keeps that size.
    // Runs by itself after every change of the rows while the grid is shown.
    void fitColumns();
    // The width the texts of a listed column need (0 when it has none), as the last fitColumns measured it.
    int neededWidth(int index) const
    {
        return index >= 0 && index < int(m_neededWidths.size()) ? m_neededWidths[size_t(index)] : 0;
    }
    void setGridReadOnly(bool readOnly);
    bool gridReadOnly() const { return m_readOnly; }
    void setTitle(int index, const QString& title);
    // Whether leaving a cell for another cell of the row posts the row (the default); off where a row is
    // typed field by field and posted only when the row or the grid is left.
    void setPostOnColumnExit(bool on) { m_postOnColumnExit = on; }
    // Background of the empty area and of cells without a colour of their own.
    void setGridColor(const QColor& color);
    // The width that shows every visible column without scrolling sideways (row numbers, frame and a vertical
    // scroll bar included).
    int widthForColumns() const;
    // The height that shows the column titles and the given number of rows, with room for a scroll bar below.
    int heightForRows(int rows) const;
    // The user's value for the cell was refused as its editor closed (the grid keeps the cursor there).
    void cellRefused(const QModelIndex& index);
    // Gives up a new row that nothing was typed into; false when there is none.
    bool giveUpUntypedRow();
    // The navigator over the same view. A row it adds is typed at once: the grid takes the focus on the new row's
    // first cell that takes typing, so that Esc, or leaving the grid, gives the row up again.
    void setNavigator(DbNavigator* navigator);

signals:
    // A key pressed in the grid (Qt key code), before the grid acts on it.
    void keyDown(int key);
    void doubleClickedCell();
    // The user left the grid (the focus went outside it).
    void gridExit();
    void columnExit();
    // The columns were measured against the texts of the rows (and may have changed their widths).
    void columnsFitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool focusNextPrevChild(bool next) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followDataset(int row);
    void focusMoved(QWidget* old, QWidget* now);
    void undoColumnMove(int logical, int oldVisual, int newVisual);
    void fitRowNumbers();
    // The view's refusals name the column's field by the title shown over it.
    void handCaptionDown(const GridColumn& column);
    void scheduleFit();
    void sizeColumn(int index);
    void sectionSized(int logical, int oldSize, int newSize);
    void enterNewRow();
    // Insert, Ctrl+Delete or Down on the last row done through the navigator; false when the key is no such command.
    bool rowCommand(const QKeyEvent* event);
    // Takes the value of the current cell's open editor and closes it; false when the value was refused (the cursor
    // stays in its cell).
    bool takeEditorValue();
    // The cursor stands on the grid's last cell (end) or on its first; true when there is no cell at all.
    bool atEdge(bool end) const;

    taskdb::Dataset& m_dataset;
    GridModel* m_model;
    std::vector<GridColumn> m_columns;
    // Per listed column: the width given by the window (or by the user's hand), the width its texts need, and
    // whether the user sized it.
    std::vector<int> m_givenWidths, m_neededWidths;
    std::vector<bool> m_sizedByHand;
    bool m_fitPending = false;
    bool m_sizing = false;
    bool m_syncing = false;
    bool m_readOnly = false;
    bool m_postOnColumnExit = true;
    QPersistentModelIndex m_refusedCell;
    // A value was refused and no key has been pressed in the grid since: the next Esc ends only that cell.
    bool m_escEndsRefusal = false;
    QPointer<DbNavigator> m_navigator;
};

// Navigator bound to a view: first, prior, next, last, insert, delete. Browse-only hides insert and
// delete. Delete asks "Delete record?" first. It is one stop of its window's Tab order: Left and Right choose among
// its buttons (a focus frame marks the chosen one) and Space or Enter presses it; Insert adds a row and Ctrl+Delete
// deletes one, as its "+" and "-" do. A click leaves the focus where it was.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, ButtonCount };

    explicit DbNavigator(taskdb::Dataset& dataset, QWidget* parent = nullptr);

    void setBrowseOnly(bool browseOnly);
    bool browseOnly() const { return m_browseOnly; }
    QToolButton* button(Button which) const { return m_buttons[size_t(which)]; }
    void setButtonHints(const std::array<QString, ButtonCount>& hints);
    // Replaces the plain delete of the current row (asked for after the confirmation).
    void setDeleteAction(std::function<bool()> action) { m_deleteAction = std::move(action); }
    void click(Button which);
    // The button is shown and enabled, so that pressing it does what it says.
    bool canPress(Button which) const;
    // What "+" does, with the new row after the last one: the grid's Down on its last row.
    void appendRow();
    // Insert or Ctrl+Delete pressed where "+" or "-" can be pressed: pressed, and true.
    bool rowKey(const QKeyEvent* event);
    // The button that Space or Enter presses while the navigator has the focus.
    Button chosen() const { return m_chosen; }

signals:
    void clicked(int button);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateStates();
    void choose(int from, int step);
    void keepChoice();
    void insertRow(bool atEnd);

    taskdb::Dataset& m_dataset;
    std::array<QToolButton*, ButtonCount> m_buttons {};
    std::function<bool()> m_deleteAction;
    bool m_browseOnly = false;
    Button m_chosen = First;
    QWidget* m_focusMark = nullptr; // marks the chosen button while the navigator has the focus
};

// A line edit bound to a field of the current row. Typing puts the view in edit state; leaving posts
// nothing by itself (the window's exit handler decides).
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(taskdb::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    void refresh();

signals:
    void editExit();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed(const QString& text);

    taskdb::Dataset& m_dataset;
    QString m_field;
};

// A check box bound to a Boolean field of the current row: checked or unchecked, an empty value unchecked.
// entered() is the user moving into it (by key, or by a click once the click is over); released() the end
// of a click on it.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(taskdb::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    void refresh();
    void setBoxReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool boxReadOnly() const { return m_readOnly; }

signals:
    void entered();
    void released();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override;

private:
    taskdb::Dataset& m_dataset;
    QString m_field;
    bool m_readOnly = false;
    bool m_enterAfterClick = false;
};

} // namespace widgets
