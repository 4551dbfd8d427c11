#include "ui/LibraryForm.h"

#include "lang/Texts.h"
#include "present/Reports.h"
#include "taskdb/BoxImport.h"
#include "taskdb/DataModule.h"
#include "ui/Recaption.h"
#include "widgets/DialogUi.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"
#include "widgets/Placement.h"
#include "widgets/WindowCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

namespace {

    constexpr std::uint32_t kLockedGrey = 0xE6E6E6; // columns locked in the edit mode
    constexpr std::uint32_t kLibraryYellow = 14614270; // library values in the quantity mode
    constexpr int kNoPrinterFound = 44, kTurnOnPrinter = 45;
    constexpr int kPrintBoxLibrary = 2, kPrintContainerLibrary = 4;
    constexpr int kPressFix = 5, kPressEdit = 6;
    constexpr int kFixCaption = 1, kClearCaption = 2, kEditCaption = 3, kPrintCaption = 4;
    constexpr int kClearHint = 1, kPrintHint = 2;

} // namespace

LibraryForm::LibraryForm(
    taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, taskdb::Library library, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_dm(dm)
    , m_events(events)
    , m_ui(ui)
    , m_library(library)
{
    const bool containers = library == taskdb::Library::Containers;
    taskdb::Dataset& rows = containers ? dm.conts : dm.boxes;
    setModal(true);
    widgets::setHelpContext(this, helpContext());

    DBGrid1 = new widgets::DataGrid(rows, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A new library row is typed field by field: it is posted when the user leaves the row or the grid.
    DBGrid1->setPostOnColumnExit(false);
    DBNavigator1 = new widgets::DbNavigator(rows, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    NameDBEdit = new widgets::DbEdit(dm.tasks, QStringLiteral("Name"), this);
    NameDBEdit->setObjectName(QStringLiteral("NameDBEdit"));
    NameDBEdit->setReadOnly(true);
    NameDBEdit->setFocusPolicy(Qt::NoFocus);
    NameDBEdit->setStyleSheet(QStringLiteral("background-color: #00ffff;"));
    NameDBEdit->setMaximumWidth(220);

    auto button = [this](const char* name, void (LibraryForm::*handler)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { widgets::guarded([&] { (this->*handler)(); }); });
        return b;
    };
    EditButton = button("EditButton", &LibraryForm::EditButtonClick);
    ClearButton = button("ClearButton", &LibraryForm::ClearButtonClick);
    ResetButton = button("ResetButton", &LibraryForm::ResetButtonClick);
    MoveButton = button("MoveButton", &LibraryForm::MoveButtonClick);
    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    // A new row is typed from its name on: the cursor leaves the locked quantity (or wherever it stood) for the
    // row's first editable cell, so the first key already goes into the new row.
    DBGrid1->setNavigator(DBNavigator1);
    connect(DBGrid1, &widgets::DataGrid::keyDown, this, [this](int key) { MessEdit(key); });
    connect(DBGrid1, &widgets::DataGrid::doubleClickedCell, this, [this] { MessEdit(Qt::Key_Return); });
    connect(DBGrid1, &widgets::DataGrid::gridExit, this, [this] { widgets::postIfModified(DBGrid1->dataset(), this); });

    auto* top = new QHBoxLayout;
    top->addWidget(NameDBEdit);
    top->addStretch();
    top->addWidget(DBNavigator1);
    m_buttons = new QHBoxLayout;
    for (QPushButton* b : { EditButton, ClearButton, ResetButton, MoveButton })
        m_buttons->addWidget(b);
    m_buttons->addStretch();
    m_buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(m_buttons);
    // Tab as the window reads: the navigator, the grid, then the buttons from the left.
    setTabOrder(DBNavigator1, DBGrid1);
    setTabOrder(DBGrid1, EditButton);
    setTabOrder(EditButton, ClearButton);
    setTabOrder(ClearButton, ResetButton);
    setTabOrder(ResetButton, MoveButton);
    setTabOrder(MoveButton, CloseButton);

    recaption::addWindow(windowClass(), this);
    recaption::setCustomizeSource(this, [this] { return m_dm.Customize; });
    // The mode captions come from the caption table, which is filled after the windows' own texts.
    m_recaptionIds.push_back(
        lang::registerRecaption(lang::RecaptionStage::AfterTables, [this](int) { setEditMode(editMode()); }));
    // Created in the edit mode; every show switches to the quantity mode.
    editModeFlag() = true;
}

LibraryForm::~LibraryForm()
{
    for (int id : m_recaptionIds)
        lang::unregisterRecaption(id);
}

bool& LibraryForm::editModeFlag() const
{
    return m_library == taskdb::Library::Containers ? m_dm.CntEditMode : m_dm.BoxEditMode;
}

bool LibraryForm::editMode() const { return editModeFlag(); }

bool& LibraryForm::firstShow() const
{
    return m_library == taskdb::Library::Containers ? m_dm.FirstShowCnt : m_dm.FirstShowBox;
}

int LibraryForm::helpContext() const { return m_library == taskdb::Library::Containers ? 9 : 11; }

QString LibraryForm::windowClass() const
{
    return m_library == taskdb::Library::Containers ? QStringLiteral("TCntForm") : QStringLiteral("TBoxForm");
}

void LibraryForm::retranslate(int language)
{
    // The titles go onto the grid's columns, so the columns exist first.
    if (DBGrid1->columns().empty())
        applyModeColumns();
    recaption::apply(windowClass(), this, language, m_dm.Customize);
    applyModeColumns();
}

std::vector<widgets::GridColumn> LibraryForm::libraryColumns(
    const std::vector<std::pair<const char*, int>>& fields, const QStringList& titles) const
{
    std::vector<widgets::GridColumn> columns;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        widgets::GridColumn c;
        c.field = QString::fromLatin1(fields[i].first);
        c.title = titles.value(int(i));
        // The volume column starts with the unit's caption; once a language has titled it, the title stays.
        if (c.title.isEmpty() && c.field == QLatin1String("Volume"))
            c.title = m_dm.VolumeUnitCaption;
        // Never narrower than its title in the language shown.
        c.width = std::max(fields[i].second, DBGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(c.title) + 8);
        columns.push_back(c);
    }
    columns.front().foreground = Qt::blue;
    return columns;
}

void LibraryForm::applyModeColumns()
{
    // The titles are the grid's own (the caption tables set them); only the modes' colours and locks change.
    QStringList titles;
    for (const widgets::GridColumn& c : DBGrid1->columns())
        titles << c.title;
    std::vector<widgets::GridColumn> columns = gridColumns(titles);
    const bool edit = editMode();
    const int last = int(columns.size()) - 1;
    for (int i = 0; i < int(columns.size()); ++i) {
        widgets::GridColumn& c = columns[size_t(i)];
        const bool volume = c.field == QLatin1String("Volume");
        if (edit) {
            // Library values editable; the quantity and the computed volume locked.
            c.readOnly = i == 0 || volume;
            c.background = c.readOnly ? widgets::bgrColor(kLockedGrey) : QColor();
        } else {
            // Only the quantity, the temporary flag and the description.
            c.readOnly = !(i == 0 || i >= last - 1);
            c.background = c.readOnly ? widgets::bgrColor(kLibraryYellow) : QColor();
        }
    }
    const int selected = DBGrid1->selectedIndex();
    DBGrid1->setColumns(std::move(columns));
    if (selected >= 0)
        DBGrid1->setSelectedIndex(selected);
}

void LibraryForm::setEditMode(bool on)
{
    if (!on) {
        // A row added and left untyped is given up: the quantity mode never shows a nameless row.
        DBGrid1->giveUpUntypedRow();
        // The task page shows the library values through its rows' lookups: re-read them.
        taskdb::Dataset& taskRows = m_library == taskdb::Library::Containers ? m_dm.tc : m_dm.tb;
        if (taskRows.isOpen())
            taskRows.refresh();
    }
    editModeFlag() = on;
    (m_library == taskdb::Library::Containers ? m_dm.WarnTypeEdit : m_dm.WarnKindEdit) = true;
    updateCopyButton();
    ResetButton->setEnabled(!on);
    EditButton->setText(lang::CapText(on ? kFixCaption : kEditCaption));
    ClearButton->setText(lang::CapText(on ? kClearCaption : kPrintCaption));
    ClearButton->setToolTip(lang::HintText(on ? kClearHint : kPrintHint));
    DBNavigator1->setBrowseOnly(!on);
    applyModeColumns();
}

void LibraryForm::updateCopyButton()
{
    taskdb::Dataset& tasks = m_dm.tasks;
    const bool hasTask = tasks.isOpen() && !tasks.isEmpty();
    MoveButton->setEnabled(
        taskdb::copyToEnabled(editMode(), hasTask && tasks.asBool("Solut"), hasTask ? tasks.asInt("TaskID") : 0));
}

void LibraryForm::MessEdit(int key)
{
    if (!widgets::EditKeys(key))
        return;
    const int column = DBGrid1->selectedIndex();
    const auto info = taskdb::Message::box(taskdb::MsgType::Information, taskdb::Buttons::Ok, helpContext());
    if (editMode() && column == 0)
        m_ui.tell(taskdb::Message(info).msg(kPressFix));
    else if (!editMode() && column > 0 && column < DBGrid1->columnCountListed() - 2)
        m_ui.tell(taskdb::Message(info).msg(kPressEdit));
}

void LibraryForm::EditButtonClick()
{
    if (editMode()) {
        setEditMode(false);
        return;
    }
    setEditMode(true);
    DBGrid1->setFocus();
    if (DBGrid1->selectedIndex() == 0)
        DBGrid1->setSelectedIndex(1);
}

void LibraryForm::ResetButtonClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    taskdb::ResetQuantities(m_dm, m_ui, m_library);
    QApplication::restoreOverrideCursor();
}

void LibraryForm::MoveButtonClick() { taskdb::CopyToTask(m_dm, m_ui, m_library); }

void LibraryForm::ClearButtonClick()
{
    if (editMode())
        taskdb::ClearTemporary(m_dm, m_ui, m_library);
    else
        print();
}

void LibraryForm::print()
{
    using taskdb::Message;
    if (m_dm.NoPrinter) {
        m_ui.tell(Message::box(taskdb::MsgType::Warning).msg(kNoPrinterFound).lineBreak().msg(kTurnOnPrinter));
        return;
    }
    const bool containers = m_library == taskdb::Library::Containers;
    if (m_ui.warningsOn()
        && m_ui.ask(Message::box(taskdb::MsgType::Confirmation, taskdb::Buttons::OkCancel, helpContext())
                        .msg(containers ? kPrintContainerLibrary : kPrintBoxLibrary))
            != taskdb::Answer::Ok)
        return;
    QPrinter printer;
    widgets::proposePdfOutput(printer, containers ? QStringLiteral("containers.pdf") : QStringLiteral("boxes.pdf"));
    if (choosePrinter ? !choosePrinter(printer) : QPrintDialog(&printer, this).exec() != QDialog::Accepted)
        return;
    taskdb::Dataset& rows = DBGrid1->dataset();
    setEnabled(false);
    rows.disableControls();
    QString error;
    const bool printed = containers ? present::printContainerLibrary(m_dm, printer, &error)
                                    : present::printBoxLibrary(m_dm, printer, &error);
    rows.enableControls();
    setEnabled(true);
    if (!printed)
        m_ui.tell(Message::box(taskdb::MsgType::Error).text(error));
}

QRect libraryPlacement(taskdb::Library library, const QRect& page, int anchorY, int anchorTopInPage,
    const QRect& screen, const QSize& kept, int gridNeed)
{
    const int screenRight = screen.right() + 1, screenBottom = screen.bottom() + 1;
    const int left = std::max(page.left() - 8, screen.left());
    int width = std::max(std::min(page.width() + 16, screenRight - left), 798);
    int top = 0, height = 0;
    if (library == taskdb::Library::Containers) {
        top = anchorY - 8;
        height = std::min(page.height() - anchorTopInPage + 16, screenBottom - top - 30);
    } else {
        top = anchorY + 80;
        height = screenBottom - top - 30;
    }
    if (kept.isValid()) {
        width = kept.width();
        height = kept.height();
    }
    width = std::min(std::max(width, gridNeed), std::max(screen.width(), 0));
    top = std::min(top, screenBottom - height - 30);
    return QRect(left, top, width, height);
}

void LibraryForm::firstPlacement()
{
    QWidget* page = parentWidget() ? parentWidget()->window() : nullptr;
    if (!page)
        return;
    const QRect frame = page->frameGeometry();
    const QRect screen = page->screen() ? page->screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    // Without an anchor: from the middle of the page down.
    const QWidget* anchor = placementAnchor && page->isAncestorOf(placementAnchor) ? placementAnchor.data() : nullptr;
    const int topInPage = anchor ? anchor->mapTo(page, QPoint(0, 0)).y() : page->height() / 2;
    const int anchorY = page->mapToGlobal(QPoint(0, topInPage)).y();
    // In frame terms as the placement takes the frame off again.
    const QSize kept = m_closedSize.isValid() ? m_closedSize + widgets::frameExtra(this) : QSize();
    widgets::placeWindow(this,
        libraryPlacement(m_library, frame, anchorY, topInPage, screen, kept, frameWidthForGrid()),
        widgets::PlacedSize::Frame);
}

int LibraryForm::frameWidthForGrid() const
{
    const QMargins margins = layout()->contentsMargins();
    return DBGrid1->widthForColumns() + margins.left() + margins.right() + widgets::frameExtra(this).width();
}

void LibraryForm::widenForGrid()
{
    const int need = frameWidthForGrid();
    const QSize frame = size() + widgets::frameExtra(this);
    if (need <= frame.width() || isMaximized() || isFullScreen())
        return;
    widgets::placeWindow(
        this, QRect(frameGeometry().topLeft(), QSize(need, frame.height())), widgets::PlacedSize::Frame);
}

void LibraryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstShow()) {
        firstPlacement();
        firstShow() = false;
    } else {
        widenForGrid();
    }
    if (editMode())
        setEditMode(false);
    updateCopyButton();
    activated();
}

void LibraryForm::hideEvent(QHideEvent* event)
{
    // Opened again, the window has this size, whatever happened to the task page meanwhile.
    if (!event->spontaneous() && !isMaximized() && !isFullScreen())
        m_closedSize = size();
    QDialog::hideEvent(event);
}

void LibraryForm::closeEvent(QCloseEvent* event)
{
    widgets::postIfModified(DBGrid1->dataset(), this);
    setEditMode(false);
    QDialog::closeEvent(event);
}

void LibraryForm::keyPressEvent(QKeyEvent* event)
{
    // In the edit mode Esc belongs to the grid's editing, never to closing the window.
    if (event->key() == Qt::Key_Escape && editMode()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui

namespace ui {

void LibraryForm::reject()
{
    // Esc closes the window in the quantity mode: what was typed is kept, as when the window is closed.
    widgets::postIfModified(DBGrid1->dataset(), this);
    QDialog::reject();
}

} // namespace ui
