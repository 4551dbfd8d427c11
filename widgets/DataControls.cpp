#include "widgets/DataControls.h"

#include "lang/Texts.h"
#include "taskdb/DecimalText.h"
#include "widgets/DialogUi.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <utility>

namespace widgets {

using taskdb::Dataset;

namespace {

    // Keeps a text within its field's size. A length limit of the line edit would cut a character of two
    // UTF-16 units in half; an edit that would go beyond the size is refused whole instead. (A longer text
    // shown from the table, from another program's database, is not valid to begin with, so the line edit
    // lets the user shorten it.)
    class FieldSizeValidator : public QValidator {
    public:
        FieldSizeValidator(int size, QObject* parent)
            : QValidator(parent)
            , m_size(size)
        {
        }
        State validate(QString& input, int&) const override { return input.size() <= m_size ? Acceptable : Invalid; }

    private:
        int m_size;
    };

} // namespace

DatasetWatcher::DatasetWatcher(Dataset& dataset, QObject* parent)
    : QObject(parent)
    , m_dataset(dataset)
{
    m_dataset.addObserver(this);
}

DatasetWatcher::~DatasetWatcher() { m_dataset.removeObserver(this); }

GridModel::GridModel(Dataset& dataset, QWidget* owner)
    : taskdb::DatasetModel(dataset, owner)
    , m_owner(owner)
{
}

void GridModel::setColumns(const std::vector<GridColumn>& columns)
{
    m_columns = columns;
    m_specOf.assign(size_t(columnCount()), -1);
    for (int i = 0; i < int(columns.size()); ++i) {
        const int column = columnOf(columns[size_t(i)].field);
        if (column >= 0)
            m_specOf[size_t(column)] = i;
    }
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

const GridColumn* GridModel::columnSpec(int modelColumn) const
{
    if (modelColumn < 0 || modelColumn >= int(m_specOf.size()) || m_specOf[size_t(modelColumn)] < 0)
        return nullptr;
    return &m_columns[size_t(m_specOf[size_t(modelColumn)])];
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const GridColumn* spec = columnSpec(index.column());
    if (spec && role == Qt::BackgroundRole && spec->background.isValid())
        return spec->background;
    if (spec && role == Qt::ForegroundRole && spec->foreground.isValid())
        return spec->foreground;
    if (spec && role == Qt::TextAlignmentRole && spec->alignment != Qt::Alignment {})
        return QVariant(Qt::AlignVCenter | spec->alignment);
    if (spec && role == Qt::DisplayRole && spec->format) {
        const QVariant value = taskdb::DatasetModel::data(index, Qt::EditRole);
        return value.isNull() ? QVariant() : QVariant(spec->format(value));
    }
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() < columnCount()) {
        // Numbers line up on the right, as in a ledger.
        const taskdb::FieldType type = const_cast<GridModel*>(this)->dataset().fields()[size_t(index.column())].type;
        const bool number = type != taskdb::FieldType::String && type != taskdb::FieldType::Boolean
            && type != taskdb::FieldType::Date;
        return QVariant(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (spec && spec->lookup && role == Qt::EditRole)
        return const_cast<GridModel*>(this)->dataset().value(index.row(), columnOf(spec->keyField));
    return taskdb::DatasetModel::data(index, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = taskdb::DatasetModel::flags(index);
    if (const GridColumn* spec = columnSpec(index.column())) {
        if (spec->readOnly)
            result &= ~Qt::ItemIsEditable;
        else if (spec->lookup && result != Qt::NoItemFlags)
            result |= Qt::ItemIsEditable;
    }
    return result;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QModelIndex target = index;
    if (const GridColumn* spec = columnSpec(index.column()); spec && spec->lookup)
        target = this->index(index.row(), columnOf(spec->keyField));
    if (taskdb::DatasetModel::setData(target, value, role))
        return true;
    reportRefusal(dataset(), m_owner);
    return false;
}

QStringList pickListOf(const taskdb::FieldDef& field)
{
    if (field.kind != taskdb::FieldKind::Data)
        return {};
    if (!field.allowed.isEmpty())
        return field.allowed;
    // The words the grid and the reports show for a Boolean.
    if (field.type == taskdb::FieldType::Boolean)
        return { QStringLiteral("False"), QStringLiteral("True") };
    return {};
}

namespace {

    // The lookup drop-downs are lists only; a pick list takes typing as well.
    QComboBox* pickListEditor(QWidget* editor)
    {
        auto* combo = qobject_cast<QComboBox*>(editor);
        return combo && combo->isEditable() ? combo : nullptr;
    }

    // Drop-downs for the lookup columns and for fields of fixed values; the rest as Qt edits them.
    class GridDelegate : public QStyledItemDelegate {
    public:
        explicit GridDelegate(GridModel* model, QObject* parent)
            : QStyledItemDelegate(parent)
            , m_model(model)
        {
        }

        QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
        {
            const GridColumn* spec = m_model->columnSpec(index.column());
            if (spec && spec->lookup) {
                auto* combo = new QComboBox(parent);
                combo->setMaxVisibleItems(spec->dropDownRows);
                Dataset& source = *spec->lookup;
                const int text = source.fieldIndex(spec->lookupText), key = source.fieldIndex(spec->lookupKey);
                for (int r = 0; r < source.recordCount(); ++r)
                    combo->addItem(source.value(r, text).toString(), source.value(r, key));
                return combo;
            }
            const QStringList picks = pickList(index);
            if (picks.isEmpty()) {
                // The text as typed, numbers too: a spin box would turn Up and Down into steps of the value and
                // drop letters unseen; the view refuses a text that is no number with the field's message.
                auto* edit = new QLineEdit(parent);
                edit->setFrame(false);
                edit->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask);
                return edit;
            }
            // Typing stays possible, as in any cell; the view refuses a word outside the list.
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setFrame(false); // narrow columns: room for the word
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(picks);
            combo->setMaxVisibleItems(spec ? spec->dropDownRows : 8);
            return combo;
        }

        void setEditorData(QWidget* editor, const QModelIndex& index) const override
        {
            if (auto* picks = pickListEditor(editor)) {
                const QString text = index.data(Qt::DisplayRole).toString();
                picks->setCurrentIndex(picks->findText(text));
                picks->setEditText(text);
                return;
            }
            if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
                return;
            }
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                edit->setText(taskdb::valueText(index.data(Qt::EditRole)));
                return;
            }
            QStyledItemDelegate::setEditorData(editor, index);
        }

        void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
        {
            if (auto* picks = pickListEditor(editor)) {
                QString text = picks->currentText().trimmed();
                // A word typed in other letter case is the listed word.
                if (const int listed = picks->findText(text, Qt::MatchFixedString); listed >= 0)
                    text = picks->itemText(listed);
                if (text != index.data(Qt::DisplayRole).toString())
                    store(model, index, text);
                return;
            }
            if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                if (combo->currentIndex() >= 0 && combo->currentData() != index.data(Qt::EditRole))
                    store(model, index, combo->currentData());
                return;
            }
            const QByteArray name = editor->metaObject()->userProperty().name();
            const QVariant value = editor->property(name.constData());
            // An untouched cell is no change: no edit state, no validation.
            if (value.toString() == taskdb::valueText(index.data(Qt::EditRole)))
                return;
            store(model, index, value);
        }

    private:
        // A value typed and refused: the grid keeps the cursor in its cell.
        void store(QAbstractItemModel* model, const QModelIndex& index, const QVariant& value) const
        {
            if (!model->setData(index, value))
                if (auto* grid = qobject_cast<DataGrid*>(parent()))
                    grid->cellRefused(index);
        }

        const taskdb::FieldDef* fieldOf(const QModelIndex& index) const
        {
            const int fieldIndex = index.column();
            const auto& fields = m_model->dataset().fields();
            if (fieldIndex < 0 || fieldIndex >= int(fields.size()))
                return nullptr;
            return &fields[size_t(fieldIndex)];
        }

        QStringList pickList(const QModelIndex& index) const
        {
            const taskdb::FieldDef* field = fieldOf(index);
            return field ? pickListOf(*field) : QStringList();
        }

        GridModel* m_model;
    };

    // The mark of the navigator button that Space presses: the style's focus rectangle inside the button, over it
    // and never taking a click.
    class FocusMark : public QWidget {
    public:
        explicit FocusMark(QWidget* parent)
            : QWidget(parent)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            hide();
        }
        void mark(QWidget* button, bool on)
        {
            setVisible(false);
            if (!button || !on)
                return;
            setParent(button);
            setGeometry(button->rect());
            show();
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QStylePainter painter(this);
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rect().adjusted(3, 3, -3, -3);
            option.backgroundColor = palette().color(QPalette::Button);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
        }
    };

    bool inside(const QWidget* widget, const QWidget* container)
    {
        return widget && (widget == container || container->isAncestorOf(widget));
    }

} // namespace

DataGrid::DataGrid(Dataset& dataset, QWidget* parent)
    : QTableView(parent)
    , m_dataset(dataset)
    , m_model(new GridModel(dataset, this))
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(m_model, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowNumbers();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::undoColumnMove);
    connect(m_model, &taskdb::DatasetModel::currentRowChanged, this, &DataGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { followDataset(m_dataset.recNo()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::fitRowNumbers);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DataGrid::fitRowNumbers);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::fitRowNumbers);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::fitRowNumbers);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DataGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::scheduleFit);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::sectionSized);
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusMoved);
    // A grid without the keyboard focus draws its current cell in the inactive colours (Qt paints an item view
    // that lacks the focus so), as desktop programs draw a selection the keys do not reach: of two grids, the one
    // in the strong colour is the one a key goes to. The style's own inactive colours are its active ones.
    QPalette p = palette();
    const QColor strong = p.color(QPalette::Active, QPalette::Highlight),
                 base = p.color(QPalette::Active, QPalette::Base);
    const auto mix = [&](int s, int b) { return (3 * s + 7 * b) / 10; };
    p.setColor(QPalette::Inactive, QPalette::Highlight,
        QColor(mix(strong.red(), base.red()), mix(strong.green(), base.green()), mix(strong.blue(), base.blue())));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
}

DataGrid::~DataGrid()
{
    // A grid with the focus loses it while it is destroyed: that is no leaving of the grid.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void DataGrid::scheduleFit()
{
    // Many changes come in a row (a re-read, a loop over the rows): the columns are measured once after them.
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        if (isVisible())
            fitColumns();
    });
}

void DataGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    fitColumns();
}

void DataGrid::fitColumns()
{
    // A text is cut when it is wider than the cell less the style's margin on both sides and the grid line.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 3;
    const QFontMetrics metrics(font());
    const int rows = m_model->rowCount();
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const int column = m_model->columnOf(m_columns[size_t(i)].field);
        if (column < 0 || isColumnHidden(column))
            continue;
        int need = 0;
        for (int r = 0; r < rows; ++r) {
            const QString text = m_model->data(m_model->index(r, column), Qt::DisplayRole).toString();
            if (!text.isEmpty())
                need = std::max(need, metrics.horizontalAdvance(text) + margin);
        }
        m_neededWidths[size_t(i)] = need;
        sizeColumn(i);
    }
    emit columnsFitted();
}

int DataGrid::widthForColumns() const
{
    int width = 2 * frameWidth() + verticalHeader()->width() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (!isColumnHidden(column))
            width += columnWidth(column);
    }
    return width;
}

int DataGrid::heightForRows(int rows) const
{
    return 2 * frameWidth() + horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize()
        + horizontalScrollBar()->sizeHint().height();
}

void DataGrid::sizeColumn(int index)
{
    const int column = m_model->columnOf(m_columns[size_t(index)].field);
    if (column < 0)
        return;
    const size_t i = size_t(index);
    const int width = m_sizedByHand[i] ? m_givenWidths[i] : std::max(m_givenWidths[i], m_neededWidths[i]);
    if (columnWidth(column) == width)
        return;
    m_sizing = true;
    setColumnWidth(column, width);
    m_sizing = false;
}

void DataGrid::sectionSized(int logical, int, int newSize)
{
    if (m_sizing || m_syncing)
        return;
    // Dragged by the user: that width stays.
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_model->columnOf(m_columns[size_t(i)].field) == logical) {
            m_givenWidths[size_t(i)] = newSize;
            m_sizedByHand[size_t(i)] = true;
        }
    }
}

// The row-number column is as narrow as the old row indicator until the numbers need more room.
void DataGrid::fitRowNumbers()
{
    const int digits = QString::number(std::max(1, m_model->rowCount())).size();
    const int width = std::max(14, fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 6);
    verticalHeader()->setFixedWidth(width);
}

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    m_columns = std::move(columns);
    m_model->setColumns(m_columns);
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnHidden(c, !m_model->columnSpec(c));
    m_givenWidths.assign(m_columns.size(), 0);
    m_neededWidths.resize(m_columns.size(), 0);
    m_sizedByHand.assign(m_columns.size(), false);
    m_syncing = true;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const GridColumn& spec = m_columns[size_t(i)];
        const int column = m_model->columnOf(spec.field);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), i);
        m_model->setTitle(spec.field, spec.title);
        handCaptionDown(spec);
        m_givenWidths[size_t(i)] = spec.width;
        setColumnHidden(column, !spec.visible);
        sizeColumn(i);
    }
    m_syncing = false;
    scheduleFit();
}

void DataGrid::setTitle(int index, const QString& title)
{
    if (index < 0 || index >= int(m_columns.size()))
        return;
    m_columns[size_t(index)].title = title;
    m_model->setTitle(m_columns[size_t(index)].field, title);
    handCaptionDown(m_columns[size_t(index)]);
}

void DataGrid::handCaptionDown(const GridColumn& column)
{
    m_dataset.setFieldCaption(column.field, column.title);
    // A drop-down column writes its key field, which a refusal would otherwise name by the stored name.
    if (column.lookup && !column.keyField.isEmpty())
        m_dataset.setFieldCaption(column.keyField, column.title);
}

void DataGrid::setGridColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

int DataGrid::selectedIndex() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return -1;
    const QString field = m_dataset.fields()[size_t(current.column())].name;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_columns[size_t(i)].field == field)
            return i;
    }
    return -1;
}

void DataGrid::setSelectedIndex(int index)
{
    if (index < 0 || index >= int(m_columns.size()))
        return;
    const int row = qMax(0, m_dataset.recNo());
    setCurrentIndex(m_model->index(row, m_model->columnOf(m_columns[size_t(index)].field)));
}

std::vector<int> DataGrid::listedWidths() const
{
    std::vector<int> widths;
    for (const GridColumn& spec : m_columns) {
        const int column = m_model->columnOf(spec.field);
        widths.push_back(column < 0 || isColumnHidden(column) ? -1 : columnWidth(column));
    }
    return widths;
}

void DataGrid::setListedWidth(int index, int width)
{
    if (index < 0 || index >= int(m_columns.size()))
        return;
    m_givenWidths[size_t(index)] = width;
    m_sizedByHand[size_t(index)] = false;
    sizeColumn(index);
}

void DataGrid::setGridReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly && state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentIndex());
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Insert and Ctrl+Delete add and delete a row as the navigator's "+" and "-" do, and Down on the last row adds
    // one after it, as data grids do. Where the navigator cannot (a solved task, a library's quantity mode) the keys
    // go on as edit keys, which the window explains.
    if (rowCommand(event)) {
        // Unless the value of an open editor was refused on the way: the next Esc ends only that cell.
        if (!m_refusedCell.isValid())
            m_escEndsRefusal = false;
        event->accept();
        return;
    }
    // Ctrl+Tab (Ctrl+Shift+Tab) leaves the grid from any cell.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && (event->modifiers() & Qt::ControlModifier)) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    emit keyDown(event->key());
    // F1 belongs to help alone.
    if (event->key() == Qt::Key_F1) {
        event->ignore();
        return;
    }
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    const bool endsRefusal = std::exchange(m_escEndsRefusal, false);
    if (escape && m_dataset.state() == Dataset::State::Insert) {
        // Esc gives up the new row, typed or not (an open cell editor takes Esc for itself first). Right after a
        // refused value the first Esc only ends that cell, whose editor the refusal closed: the second gives the
        // row up, as it would with the editor still open.
        if (!endsRefusal)
            m_dataset.cancel();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::rowCommand(const QKeyEvent* event)
{
    if (!m_navigator)
        return false;
    // Insert and Ctrl+Delete belong to an open cell editor while it is open.
    const bool editing = state() == QAbstractItemView::EditingState;
    if (!editing && m_navigator->rowKey(event))
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int rows = m_model->rowCount();
    if (event->key() != Qt::Key_Down || mods != Qt::NoModifier || !m_navigator->canPress(DbNavigator::Insert)
        || rows == 0 || currentIndex().row() != rows - 1)
        return false;
    // The value typed into the cell's editor is taken first, as Down on any other row takes it; a refused one keeps
    // the cursor in its cell, and no row is added.
    if (editing && !takeEditorValue())
        return true;
    // A new last row that nothing was typed into stays the one new row; a typed one is stored first.
    if (m_dataset.state() == Dataset::State::Insert && !m_dataset.isModified())
        return true;
    if (postIfModified(m_dataset, this))
        m_navigator->appendRow();
    return true;
}

bool DataGrid::takeEditorValue()
{
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    commitData(editor);
    const bool refused = m_refusedCell.isValid();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !refused;
}

bool DataGrid::giveUpUntypedRow()
{
    if (m_dataset.state() != Dataset::State::Insert || m_dataset.isModified())
        return false;
    m_dataset.cancel();
    return true;
}

void DataGrid::setNavigator(DbNavigator* navigator)
{
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator = navigator;
    if (navigator)
        connect(navigator, &DbNavigator::clicked, this, [this](int button) {
            if (button == DbNavigator::Insert)
                enterNewRow();
        });
}

void DataGrid::enterNewRow()
{
    if (m_dataset.state() != Dataset::State::Insert)
        return;
    setFocus(Qt::OtherFocusReason);
    const int row = m_dataset.recNo();
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const QModelIndex cell = m_model->index(row, m_model->columnOf(m_columns[size_t(i)].field));
        if (cell.isValid() && !isColumnHidden(cell.column()) && (m_model->flags(cell) & Qt::ItemIsEditable)) {
            setCurrentIndex(cell);
            return;
        }
    }
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // The click that took the focus from a refused cell's editor goes nowhere: the cursor stays in that cell.
    if (m_refusedCell.isValid()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClickedCell();
    QTableView::mouseDoubleClickEvent(event);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab or Backtab after a refused value: the cell stays, its editor closes.
    if (m_refusedCell.isValid()) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    // Tab out of the last cell (Shift+Tab out of the first, Ctrl+Tab out of any) leaves the grid, as it does with
    // no editor open.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool leave = (next || hint == QAbstractItemDelegate::EditPreviousItem) && atEdge(next);
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (leave)
        QWidget::focusNextPrevChild(next);
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The cell's editor holds the keys while it is open: Ctrl+Tab must reach the grid through it.
    QWidget* editor = QApplication::focusWidget();
    if (state() == QAbstractItemView::EditingState && editor && editor != this && isAncestorOf(editor))
        editor->installEventFilter(this);
    return true;
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || !editor || !isAncestorOf(editor))
        return QTableView::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
        return QTableView::eventFilter(watched, event);
    // Ctrl+Tab in an open editor: the value is taken (or refused, which keeps the cursor in its cell) and the grid
    // is left.
    if (takeEditorValue())
        QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    return true;
}

bool DataGrid::focusNextPrevChild(bool next)
{
    // Tab moves from cell to cell; after the last cell (before the first, with Shift+Tab) it leaves the grid for the
    // window's next (or previous) control instead of starting over.
    if (atEdge(next))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

bool DataGrid::atEdge(bool end) const
{
    const int rows = m_model->rowCount();
    const QModelIndex current = currentIndex();
    if (rows == 0 || !current.isValid())
        return true;
    const QHeaderView* header = horizontalHeader();
    int edgeColumn = -1;
    for (int i = 0; i < header->count(); ++i) {
        const int logical = header->logicalIndex(end ? header->count() - 1 - i : i);
        if (!isColumnHidden(logical)) {
            edgeColumn = logical;
            break;
        }
    }
    return current.row() == (end ? rows - 1 : 0) && current.column() == edgeColumn;
}

void DataGrid::cellRefused(const QModelIndex& index)
{
    // Holds for the key or click that ended the editing, which is handled before the next turn of the event loop.
    m_refusedCell = index;
    m_escEndsRefusal = true;
    QTimer::singleShot(0, this, [this] { m_refusedCell = QPersistentModelIndex(); });
    // The keys typed next belong here too: the closing editor would hand the focus to the next control of the
    // window once the message has given it back (a task's name took the corrected number).
    setFocus(Qt::OtherFocusReason);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The view moves its cursor by itself off a row that goes; the grid follows the view's own current row once
    // the rows have changed. Moving the view from here meanwhile cancelled a new row twice, and the second
    // cancel took the row below it from view.
    if (m_syncing || !current.isValid() || m_model->rowsChanging())
        return;
    // A value refused on the way out of its cell keeps the cursor there, so that what is typed next corrects it.
    if (m_refusedCell.isValid() && current != QModelIndex(m_refusedCell)) {
        m_syncing = true;
        selectionModel()->setCurrentIndex(m_refusedCell, QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
        return;
    }
    if (current.row() != m_dataset.recNo()) {
        // Moving the view posts its pending row; a refused post keeps the grid on that row. The posted row may
        // move to its sorted place, so the row the user went to is followed by what it is, not by its place.
        const taskdb::Dataset::Bookmark target = m_dataset.bookmarkAt(current.row());
        const bool moved = target != 0 ? m_dataset.gotoBookmark(target) : m_dataset.moveTo(current.row());
        if (!moved)
            reportRefusal(m_dataset, this);
        followDataset(m_dataset.recNo());
        return;
    }
    if (previous.isValid() && previous.column() != current.column()) {
        emit columnExit();
        if (m_postOnColumnExit)
            postIfModified(m_dataset, this);
    }
}

void DataGrid::followDataset(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    int column = current.isValid() ? current.column() : -1;
    if (column < 0 && !m_columns.empty())
        column = m_model->columnOf(m_columns.front().field);
    m_syncing = true;
    setCurrentIndex(m_model->index(row, qMax(0, column)));
    m_syncing = false;
}

void DataGrid::focusMoved(QWidget* old, QWidget* now)
{
    // No widget of the program has the focus: another window is taking it (a message box), or the program is
    // left for another; neither is a leaving of the grid.
    if (!now || !inside(old, this) || inside(now, this))
        return;
    // A drop-down list of the grid's own editor is still the grid.
    if (now->window() != window() && inside(now->window()->parentWidget(), this))
        return;
    m_escEndsRefusal = false;
    emit gridExit();
    // Another control of the window took the focus: a new row that nothing was typed into is given up, as Esc
    // gives it up (a message box or a drop-down list of the grid is no leaving).
    if (now->window() == window() && giveUpUntypedRow())
        return;
    postIfModified(m_dataset, this);
}

void DataGrid::undoColumnMove(int, int oldVisual, int newVisual)
{
    if (m_syncing)
        return;
    m_syncing = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    m_syncing = false;
}

bool EditKeys(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Escape:
    case Qt::Key_Pause:
    case Qt::Key_Menu:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Meta:
    case Qt::Key_F1: // help, never an edit
        return false;
    default:
        return true;
    }
}

DbNavigator::DbNavigator(Dataset& dataset, QWidget* parent)
    : QWidget(parent)
    , m_dataset(dataset)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static const char* const glyphs[ButtonCount] = { "|\u25C0", "\u25C0", "\u25B6", "\u25B6|", "+", "\u2212" };
    static const char* const names[ButtonCount] = { "First", "Prior", "Next", "Last", "Insert", "Delete" };
    for (int b = 0; b < ButtonCount; ++b) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(glyphs[b]));
        button->setObjectName(QString::fromLatin1(names[b]));
        button->setMinimumWidth(26);
        // The navigator takes the focus as a whole; a click on a button leaves it where it was (in the grid).
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        m_buttons[size_t(b)] = button;
        connect(button, &QToolButton::clicked, this, [this, b] { click(Button(b)); });
    }
    setButtonHints({ QStringLiteral("First record"), QStringLiteral("Prior record"), QStringLiteral("Next record"),
        QStringLiteral("Last record"), QStringLiteral("Insert record"), QStringLiteral("Delete record") });
    auto* watcher = new DatasetWatcher(dataset, this);
    connect(watcher, &DatasetWatcher::changed, this, &DbNavigator::updateStates);
    updateStates();
    setFocusPolicy(Qt::TabFocus);
    m_focusMark = new FocusMark(this);
}

bool DbNavigator::canPress(Button which) const
{
    const QToolButton* b = m_buttons[size_t(which)];
    return b->isVisibleTo(this) && b->isEnabled();
}

void DbNavigator::choose(int from, int step)
{
    // The next button from `from` in the direction that can be pressed; the choice stays when there is none.
    for (int b = from; b >= 0 && b < ButtonCount; b += step) {
        if (canPress(Button(b))) {
            m_chosen = Button(b);
            break;
        }
    }
    static_cast<FocusMark*>(m_focusMark)->mark(m_buttons[size_t(m_chosen)], hasFocus());
}

void DbNavigator::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (canPress(m_chosen))
        choose(m_chosen, 1);
    else
        choose(0, 1);
}

void DbNavigator::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    static_cast<FocusMark*>(m_focusMark)->mark(nullptr, false);
}

bool DbNavigator::rowKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool insert = event->key() == Qt::Key_Insert && mods == Qt::NoModifier;
    const bool remove = event->key() == Qt::Key_Delete && mods == Qt::ControlModifier;
    const Button button = insert ? Insert : Delete;
    if ((!insert && !remove) || !canPress(button))
        return false;
    click(button);
    return true;
}

void DbNavigator::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const int step = key == Qt::Key_Left ? -1 : 1;
        choose(m_chosen + step, step);
    } else if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (canPress(m_chosen))
            click(m_chosen);
    } else if (!rowKey(event)) {
        QWidget::keyPressEvent(event);
    }
}

void DbNavigator::setButtonHints(const std::array<QString, ButtonCount>& hints)
{
    for (int b = 0; b < ButtonCount; ++b)
        m_buttons[size_t(b)]->setToolTip(hints[size_t(b)]);
}

void DbNavigator::setBrowseOnly(bool browseOnly)
{
    m_browseOnly = browseOnly;
    m_buttons[Insert]->setVisible(!browseOnly);
    m_buttons[Delete]->setVisible(!browseOnly);
    keepChoice();
}

void DbNavigator::updateStates()
{
    const bool open = m_dataset.isOpen();
    const bool any = open && !m_dataset.isEmpty();
    const int row = m_dataset.recNo(), last = m_dataset.recordCount() - 1;
    m_buttons[First]->setEnabled(any && row > 0);
    m_buttons[Prior]->setEnabled(any && row > 0);
    m_buttons[Next]->setEnabled(any && row < last);
    m_buttons[Last]->setEnabled(any && row < last);
    m_buttons[Insert]->setEnabled(open);
    m_buttons[Delete]->setEnabled(any);
    keepChoice();
}

void DbNavigator::keepChoice()
{
    // The chosen button gone grey or hidden (the first row reached with First, say): the next one that works.
    if (hasFocus() && !canPress(m_chosen)) {
        choose(m_chosen, 1);
        choose(m_chosen, -1);
    }
}

void DbNavigator::appendRow() { insertRow(true); }

void DbNavigator::insertRow(bool atEnd)
{
    if (m_browseOnly)
        return;
    if (!(atEnd ? m_dataset.append() : m_dataset.insert()))
        reportRefusal(m_dataset, this);
    emit clicked(Insert);
}

void DbNavigator::click(Button which)
{
    if (which == Delete && (m_browseOnly || m_dataset.isEmpty()))
        return;
    if (which == Insert && m_browseOnly)
        return;
    bool ok = true;
    switch (which) {
    case First:
        ok = m_dataset.first();
        break;
    case Prior:
        ok = m_dataset.prior();
        break;
    case Next:
        ok = m_dataset.next();
        break;
    case Last:
        ok = m_dataset.last();
        break;
    case Insert:
        insertRow(false);
        return;
    case Delete:
        if (messageBox(
                taskdb::MsgType::Confirmation, taskdb::Buttons::OkCancel, QStringLiteral("Delete record?"), 0, this)
            != taskdb::Answer::Ok)
            return;
        // A custom delete reports its own failures.
        if (m_deleteAction) {
            m_deleteAction();
            emit clicked(which);
            return;
        }
        ok = m_dataset.deleteRecord();
        break;
    case ButtonCount:
        return;
    }
    if (!ok)
        reportRefusal(m_dataset, this);
    emit clicked(which);
}

DbEdit::DbEdit(Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent)
    , m_dataset(dataset)
    , m_field(field)
{
    if (const taskdb::FieldDef* def = dataset.field(field); def && def->size > 0)
        setValidator(new FieldSizeValidator(def->size, this));
    auto* watcher = new DatasetWatcher(dataset, this);
    connect(watcher, &DatasetWatcher::changed, this, &DbEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::typed);
    refresh();
}

void DbEdit::refresh()
{
    const QString text
        = m_dataset.isOpen() && !m_dataset.isEmpty() ? taskdb::valueText(m_dataset.value(m_field)) : QString();
    if (text != QLineEdit::text()) {
        const int cursor = cursorPosition();
        setText(text);
        setCursorPosition(qMin(cursor, text.size()));
    }
}

void DbEdit::typed(const QString& text)
{
    if (isReadOnly() || !m_dataset.isOpen())
        return;
    // Typing into an empty view begins a new row, as the data-aware edits of a table do. A table may store
    // its new row at once (with defaults such as a placeholder name): what was typed is then an edit of it.
    // The new row shows its own values on the way: the cursor goes back where the typing left it.
    const int cursor = cursorPosition();
    const bool ok = (m_dataset.isEditing() || !m_dataset.isEmpty() || m_dataset.insert())
        && (m_dataset.isEditing() || m_dataset.edit()) && m_dataset.setValue(m_field, text);
    if (!ok) {
        reportRefusal(m_dataset, this);
        refresh();
    } else if (QLineEdit::text() == text) {
        setCursorPosition(cursor);
    }
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit editExit();
}

DbCheckBox::DbCheckBox(Dataset& dataset, const QString& field, QWidget* parent)
    : QCheckBox(parent)
    , m_dataset(dataset)
    , m_field(field)
{
    auto* watcher = new DatasetWatcher(dataset, this);
    connect(watcher, &DatasetWatcher::changed, this, &DbCheckBox::refresh);
    refresh();
}

void DbCheckBox::refresh()
{
    // A True/False field: an empty value is False, never a third state.
    setCheckState(
        m_dataset.isOpen() && !m_dataset.isEmpty() && m_dataset.asBool(m_field) ? Qt::Checked : Qt::Unchecked);
}

void DbCheckBox::nextCheckState()
{
    if (m_readOnly || !m_dataset.isOpen() || m_dataset.isEmpty())
        return;
    const bool ok = (m_dataset.isEditing() || m_dataset.edit()) && m_dataset.setValue(m_field, !isChecked());
    if (!ok)
        reportRefusal(m_dataset, this);
    refresh();
}

void DbCheckBox::focusInEvent(QFocusEvent* event)
{
    QCheckBox::focusInEvent(event);
    // The window getting its focus back (after a message box, say) is not the user entering the box.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // Entered with the mouse: a message about it waits for the click to end, or the box it raises would
    // take the release and leave the check box pressed.
    if (reason == Qt::MouseFocusReason && QApplication::mouseButtons() != Qt::NoButton) {
        m_enterAfterClick = true;
        return;
    }
    emit entered();
}

void DbCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    m_enterAfterClick = false;
}

void DbCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    QCheckBox::mouseReleaseEvent(event);
    emit released();
    if (m_enterAfterClick) {
        m_enterAfterClick = false;
        emit entered();
    }
}

} // namespace widgets
