/*
 * The main task page: the current task's name and description with a navigator over tasks, two
 * editable grids over its containers (tc) and boxes (tb), a column of totals, the turn and
 * placement rules and the command buttons. The task state lives in the data module (TaskSolved,
 * CurrDB, PlanTaskID, the sums), and CurrSolutState makes the controls follow it through
 * TasksControls, SolutControls and CurrDfltTurns, in that order. Run stores pending edits, then
 * clears the stored solution or packs the task through SolverGlue inside a WorkFrame. Result and
 * View make sure the plan belongs to the current task before emitting their signals. Language
 * changes arrive in two registered stages, and a close goes through ShutdownSequence, which ends
 * in FormClose.
 */
#include "ui/TTasksForm.h"

#include "lang/Texts.h"
#include "present/Reports.h"
#include "taskdb/DataModule.h"
#include "taskdb/SettingsLink.h"
#include "taskdb/SolverGlue.h"
#include "taskdb/TaskEvents.h"
#include "taskdb/WorkFolder.h"
#include "ui/GridColumnWidths.h"
#include "ui/Recaption.h"
#include "ui/ShutdownSequence.h"
#include "ui/WindowParts.h"
#include "widgets/DataControls.h"
#include "widgets/DialogUi.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"
#include "widgets/Placement.h"
#include "widgets/TWaitForm.h"
#include "widgets/UpDown.h"
#include "widgets/WindowCommands.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;
using widgets::DataGrid;
using widgets::GridColumn;

namespace {

    // Message and caption table indexes of the task page.
    constexpr int kMsgClearSolution = 34, kMsgContLimit = 38, kMsgBoxLimit = 39, kMsgDefineConts = 42,
                  kMsgDefineBoxes = 43, kMsgPrintTask = 47, kMsgExit = 48, kMsgClearFirst = 51, kMsgYellowColumns = 52,
                  kMsgIniWrite = 20;
    // kCapClear and kCapSolve are the two texts of RunButton, chosen by the solved state in
    // SolutControls.
    constexpr int kCapTaskPage = 59, kCapClear = 63, kCapSolve = 64, kCapExportOn = 35, kCapImportOn = 36;
    // The matching tooltips of RunButton.
    constexpr int kHintClear = 21, kHintSolve = 22;

    const QColor kAqua(0, 255, 255);
    const QColor kPaleYellow(254, 254, 222);
    const QColor kLightYellow = widgets::bgrColor(0xE8FFFF);
    // Background of the grids and of the description and date edits while TasksControls disables
    // them.
    const QColor kGreyDisabled = widgets::bgrColor(0xF2F2F2);
    const QColor kGreen(0, 128, 0);
    const QColor kBlue(0, 0, 255);

    // The name of a task that has none yet.
    const QString kNamePlaceholder = QStringLiteral("???");

    // Only the Base role changes, the background of text fields and grids; the rest of the palette
    // stays.
    void setBase(QWidget* w, const QColor& color)
    {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, color);
        w->setPalette(p);
    }

    // A read-only figure that never hides a digit: when the number is wider than the box (large volumes in
    // small units), its font steps down until the whole number shows.
    class TotalsEdit : public QLineEdit {
    public:
        explicit TotalsEdit(QWidget* parent)
            : QLineEdit(parent)
        {
            connect(this, &QLineEdit::textChanged, this, [this] { fitText(); });
        }

    protected:
        void resizeEvent(QResizeEvent* event) override
        {
            QLineEdit::resizeEvent(event);
            fitText();
        }

    private:
        // Starts again from the parent's font each time, so a shorter number grows back. Steps of
        // half a point, never below 6. Example: a 9 point number too wide at 9 and 8.5 but fitting
        // at 8 ends at 8. The 6 pixels keep the last digit off the frame.
        void fitText()
        {
            QFont f = parentWidget() ? parentWidget()->font() : font();
            const int room = contentsRect().width() - textMargins().left() - textMargins().right() - 6;
            while (f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(text()) > room)
                f.setPointSizeF(f.pointSizeF() - 0.5);
            setFont(f);
        }
    };

    // Read-only, right-aligned and out of the tab chain: figures the page computes, never typed.
    QLineEdit* totalsEdit(QWidget* parent, const char* name, const QColor& color)
    {
        auto* e = new TotalsEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(40);
        setBase(e, color);
        // The figures stay readable while a run disables the page.
        QPalette p = e->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        e->setPalette(p);
        return e;
    }

    // A bold heading of the page.
    QLabel* heading(QWidget* parent, const char* name)
    {
        auto* l = namedChild<QLabel>(parent, name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    }

    // A heading, the widgets that belong to it at the right end of its line, and a grid under it.
    void addUnderHeading(QVBoxLayout& column, QLabel* heading, std::initializer_list<QWidget*> atRight, QWidget* grid)
    {
        auto* line = new QHBoxLayout;
        line->addWidget(heading);
        line->addStretch(1);
        for (QWidget* w : atRight)
            line->addWidget(w);
        column.addLayout(line);
        column.addWidget(grid, 1);
    }

    // A column on a field with a width, every other setting at its default.
    GridColumn column(const char* field, int width)
    {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.width = width;
        return c;
    }

    enum class TaskRows { Containers, Boxes };

    // The first column of a task grid that shows the library's values (from Mark on): they are edited in the
    // library, not in the task.
    constexpr int kFirstLibraryColumn = 5;

    // The two task grids: the row's type or kind by drop-down, its quantities, then the library's values.
    std::vector<GridColumn> taskColumns(TaskRows rows, taskdb::TDMForm& dm)
    {
        const bool containers = rows == TaskRows::Containers;
        std::vector<GridColumn> c;
        // Shows the library's Type or Kind text for the row's TypeID or KindID, picked from a
        // drop-down of 12 or 18 rows.
        GridColumn lookup = column(containers ? "Type" : "Kind", 96);
        lookup.lookup = containers ? &dm.conts : &dm.boxes;
        lookup.keyField = lookup.lookupKey = containers ? "TypeID" : "KindID";
        lookup.lookupText = containers ? "Type" : "Kind";
        lookup.dropDownRows = containers ? 12 : 18;
        c.push_back(lookup);
        GridColumn cost = column("Cost", 40);
        cost.foreground = kGreen;
        // "0.##", as the task report prints it; the editor opens with the whole value.
        cost.format = [](const QVariant& v) { return present::displayCost(v.toDouble()); };
        c.push_back(cost);
        // Prior is kept in the columns but never shown.
        GridColumn prior = column("Prior", 24);
        prior.visible = false;
        c.push_back(prior);
        GridColumn count = column(containers ? "Avail" : "Total", 38);
        count.foreground = kBlue;
        c.push_back(count);
        // Used or Placed is filled by the solution, never typed.
        GridColumn used = column(containers ? "Used" : "Placed", 38);
        used.readOnly = true;
        c.push_back(used);
        // Ties kFirstLibraryColumn to the columns built so far; GridEditKeyCheck relies on it to
        // find the library columns.
        Q_ASSERT(c.size() == size_t(kFirstLibraryColumn));
        // Six library columns with a parallel width array; LoadWt for containers, Weight for
        // boxes.
        const char* library[] = { "Mark", containers ? "LoadWt" : "Weight", "Volume", "Length", "Width", "Height" };
        const int widths[] = { 36, 50, 56, 44, 42, 44 };
        for (int i = 0; i < 6; ++i) {
            GridColumn col = column(library[i], widths[i]);
            col.readOnly = true;
            col.background = kPaleYellow;
            c.push_back(col);
        }
        return c;
    }

    // The number shown for the volume multiplier exponent: 10 to that power.
    int powerOfTen(int exponent)
    {
        int value = 1;
        for (int i = 0; i < exponent; ++i)
            value *= 10;
        return value;
    }

    // Holds the progress window, the hourglass and the disabled windows for one piece of work.
    class WorkFrame {
    public:
        // beginLongWork on construction and endLongWork on destruction, so the page is released on
        // every way out of the scope, an early return or a thrown failure included.
        explicit WorkFrame(widgets::DialogUi& ui)
            : m_ui(ui)
        {
            m_ui.beginLongWork(0);
        }
        ~WorkFrame() { m_ui.endLongWork(); }
        WorkFrame(const WorkFrame&) = delete;
        WorkFrame& operator=(const WorkFrame&) = delete;

    private:
        widgets::DialogUi& m_ui;
    };

} // namespace

// buildControls must come first: GridPairWidths takes the two grids, and FormCreate sets their
// controls' states. ShutdownSequence is given FormClose as its last step.
TTasksForm::TTasksForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::SolverGlue& glue, widgets::DialogUi& ui,
    widgets::TWaitForm& wait, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_events(events)
    , m_glue(glue)
    , m_ui(ui)
    , m_wait(wait)
{
    setObjectName("TasksForm");
    buildControls();
    m_gridWidths = std::make_unique<GridPairWidths>(*this, *ContsGrid, *BoxesGrid);
    m_shutdown = std::make_unique<ShutdownSequence>(*this, m_ui, m_wait, [this] { FormClose(); });
    FormCreate();
    ui::recaption::addWindow(QStringLiteral("TTasksForm"), this);
    ui::recaption::setCustomizeSource(this, [this] { return m_dm.Customize; });
    m_recaptionIds.push_back(
        lang::registerRecaption(lang::RecaptionStage::BeforeTables, [this](int language) { applyLanguage(language); }));
    m_recaptionIds.push_back(
        lang::registerRecaption(lang::RecaptionStage::AfterTables, [this](int language) { afterLanguage(language); }));
    // The design texts, until the saved language is applied at the first show.
    retranslate(lang::English);
}

TTasksForm::~TTasksForm()
{
    // No language callback may reach this page once it is destroyed.
    for (int id : m_recaptionIds)
        lang::unregisterRecaption(id);
    // The controls are destroyed after this part of the page: the focus leaving the name edit on the way must
    // not call into a page that is half gone.
    NameEdit->removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// Every control is built before the help contexts and the tab order, which name them.
void TTasksForm::buildControls()
{
    // The task and its two grids on the left; the totals, the rules and the commands down the right.
    auto* left = new QVBoxLayout;
    left->addLayout(buildTaskRows());
    buildContainersGrid(*left);
    buildBoxesGrid(*left);

    auto* right = new QVBoxLayout;
    right->addLayout(buildTotals());
    right->addSpacing(6);
    right->addLayout(buildRules());
    right->addStretch(1);
    right->addLayout(buildCommands());

    buildHelpMenu();
    layOutPage(left, right);
    setTabOrderAsThePageReads();
    // Help topic 2 for the page, topic 3 for the grids, the rules and the volume figures listed
    // below.
    widgets::setHelpContext(this, 2);
    for (QWidget* w : std::initializer_list<QWidget*> { ContsGrid, BoxesGrid, DBCheckDflt, DBCheckSide, DBCheckBack,
             DBCheckTurn, CostPck, VolMltEdit, VolMltUp, CheckFloor, CheckLength })
        widgets::setHelpContext(w, 3);
    setMinimumSize(702, 547);
}

QGridLayout* TTasksForm::buildTaskRows()
{
    Label1 = heading(this, "Label1");
    // Bound to the task's Name field; the event filter lets typed text replace the placeholder
    // name.
    NameEdit = new widgets::DbEdit(m_dm.tasks, "Name", this);
    NameEdit->setObjectName("NameEdit");
    NameEdit->installEventFilter(this);
    setBase(NameEdit, kAqua);
    // Leaving the name stores it, a blank one turned into the placeholder first.
    connect(NameEdit, &widgets::DbEdit::editExit, this, &TTasksForm::NameEditExit);
    TaskButton = commandButton("TaskButton", &TTasksForm::TaskButtonClick);
    TaskButton->setText("...");
    TaskButton->setFixedWidth(28);
    Label19 = namedChild<QLabel>(this, "Label19");
    DateEdit = new widgets::DbEdit(m_dm.tasks, "Date", this);
    DateEdit->setObjectName("DateEdit");
    // The date is shown, never typed.
    DateEdit->setReadOnly(true);
    DateEdit->setMaximumWidth(96);

    Label2 = heading(this, "Label2");
    DescrEdit = new widgets::DbEdit(m_dm.tasks, "Descr", this);
    DescrEdit->setObjectName("DescrEdit");
    connect(DescrEdit, &widgets::DbEdit::editExit, this, &TTasksForm::DescrEditExit);
    TasksNavigator = new widgets::DbNavigator(m_dm.tasks, this);
    TasksNavigator->setObjectName("TasksNavigator");
    // Deleting a task goes through TaskEvents, not the navigator's own delete.
    TasksNavigator->setDeleteAction([this] { return m_events.deleteCurrentTask(); });
    // A new task is named first.
    connect(TasksNavigator, &widgets::DbNavigator::clicked, this, [this](int b) {
        if (b == widgets::DbNavigator::Insert)
            NameEdit->setFocus();
    });
    TaskDBText = namedChild<QLabel>(this, "TaskDBText");
    // Never shown; CurrSolutState keeps the current TaskID in its text.
    TaskDBText->hide();

    auto* rows = new QGridLayout;
    rows->addWidget(Label1, 0, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(NameEdit, 1);
    name->addWidget(TaskButton);
    rows->addLayout(name, 0, 1);
    rows->addWidget(Label19, 0, 2, Qt::AlignRight);
    rows->addWidget(DateEdit, 0, 3);
    rows->addWidget(Label2, 1, 0);
    rows->addWidget(DescrEdit, 1, 1);
    rows->addWidget(TasksNavigator, 1, 2, 1, 2, Qt::AlignRight);
    rows->setColumnStretch(1, 1);
    return rows;
}

void TTasksForm::buildContainersGrid(QVBoxLayout& left)
{
    Label3 = heading(this, "Label3");
    ExchLabel = namedChild<QLabel>(this, "ExchLabel");
    // Red and hidden until ShowActiveDatabase finds Export or Import active.
    ExchLabel->hide();
    QPalette p = ExchLabel->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    ExchLabel->setPalette(p);
    ContsNavigator = new widgets::DbNavigator(m_dm.tc, this);
    ContsNavigator->setObjectName("ContsNavigator");
    ContsGrid = new DataGrid(m_dm.tc, this);
    ContsGrid->setObjectName("ContsGrid");
    ContsGrid->setColumns(taskColumns(TaskRows::Containers, m_dm));
    connectTaskGrid(ContsGrid, ContsNavigator);
    addUnderHeading(left, Label3, { ExchLabel, ContsNavigator }, ContsGrid);
}

void TTasksForm::buildBoxesGrid(QVBoxLayout& left)
{
    Label4 = heading(this, "Label4");
    BoxesNavigator = new widgets::DbNavigator(m_dm.tb, this);
    BoxesNavigator->setObjectName("BoxesNavigator");
    BoxesGrid = new DataGrid(m_dm.tb, this);
    BoxesGrid->setObjectName("BoxesGrid");
    BoxesGrid->setColumns(taskColumns(TaskRows::Boxes, m_dm));
    connectTaskGrid(BoxesGrid, BoxesNavigator);
    addUnderHeading(left, Label4, { BoxesNavigator }, BoxesGrid);
}

void TTasksForm::connectTaskGrid(DataGrid* grid, widgets::DbNavigator* navigator)
{
    // "+" of the navigator puts the cursor into the new row, wherever the focus was.
    grid->setNavigator(navigator);
    // Whenever a task grid fits its columns, the page may widen to hold them.
    connect(grid, &DataGrid::columnsFitted, this, [this] { m_gridWidths->WidenPage(); });
    // Edit keys and double clicks both go through GridEditKeyCheck, a double click counted as
    // Return.
    connect(grid, &DataGrid::keyDown, this, [this, grid](int key) { GridEditKeyCheck(key, grid); });
    connect(grid, &DataGrid::doubleClickedCell, this, [this, grid] { GridEditKeyCheck(Qt::Key_Return, grid); });
}

QGridLayout* TTasksForm::buildTotals()
{
    auto caption = [this](const char* name) { return namedChild<QLabel>(this, name); };
    // Pale yellow what the task asks for, aqua what the solution made of it.
    Label5 = caption("Label5");
    Label6 = caption("Label6");
    AvlNmb = totalsEdit(this, "AvlNmb", kLightYellow);
    UsdNmb = totalsEdit(this, "UsdNmb", kAqua);
    Label7 = caption("Label7");
    AvlWgt = totalsEdit(this, "AvlWgt", kLightYellow);
    UsdWgt = totalsEdit(this, "UsdWgt", kAqua);
    VolLabel1 = caption("VolLabel1");
    AvlVol = totalsEdit(this, "AvlVol", kLightYellow);
    UsdVol = totalsEdit(this, "UsdVol", kAqua);
    Label9 = caption("Label9");
    Label10 = caption("Label10");
    TotNmb = totalsEdit(this, "TotNmb", kLightYellow);
    LftNmb = totalsEdit(this, "LftNmb", kAqua);
    Label11 = caption("Label11");
    TotWgt = totalsEdit(this, "TotWgt", kLightYellow);
    LftWgt = totalsEdit(this, "LftWgt", kAqua);
    VolLabel2 = caption("VolLabel2");
    TotVol = totalsEdit(this, "TotVol", kLightYellow);
    LftVol = totalsEdit(this, "LftVol", kAqua);
    Label15 = caption("Label15");
    Label13 = caption("Label13");
    Label14 = caption("Label14");
    EffWgt = totalsEdit(this, "EffWgt", kAqua);
    EffVol = totalsEdit(this, "EffVol", kAqua);
    Label8 = caption("Label8");
    CostPck = totalsEdit(this, "CostPck", kAqua);
    Label12 = caption("Label12");

    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(4);
    totals->setVerticalSpacing(2);
    int row = 0;
    // A title spans all three columns; a pair puts its caption in column 0 and its two figures in
    // 1 and 2, the asked-for value left of the solution's.
    auto addTitle = [&](QLabel* title) { totals->addWidget(title, row++, 0, 1, 3); };
    auto addPair = [&](QLabel* label, QWidget* first, QWidget* second) {
        if (label)
            totals->addWidget(label, row, 0);
        totals->addWidget(first, row, 1);
        totals->addWidget(second, row++, 2);
    };
    addTitle(Label5);
    addPair(Label6, AvlNmb, UsdNmb);
    addPair(Label7, AvlWgt, UsdWgt);
    addPair(VolLabel1, AvlVol, UsdVol);
    addTitle(Label9);
    addPair(Label10, TotNmb, LftNmb);
    addPair(Label11, TotWgt, LftWgt);
    addPair(VolLabel2, TotVol, LftVol);
    addTitle(Label15);
    // No caption here: Label13 and Label14 head the two efficiency figures on the row below.
    addPair(nullptr, Label13, Label14);
    addPair(nullptr, EffWgt, EffVol);
    totals->addWidget(Label8, row, 0);
    // The cost spans both figure columns.
    totals->addWidget(CostPck, row++, 1, 1, 2);
    totals->addWidget(Label12, row, 0);
    totals->addLayout(buildVolumeMultiplier(), row, 1, 1, 2);
    totals->setColumnStretch(1, 1);
    totals->setColumnStretch(2, 1);
    return totals;
}

QHBoxLayout* TTasksForm::buildVolumeMultiplier()
{
    VolMltEdit = totalsEdit(this, "VolMltEdit", kAqua);
    // Exponents 0 to 6, so the multiplier stays between 1 and 1000000.
    VolMltUp = new widgets::UpDown(0, 6, this);
    VolMltUp->setObjectName("VolMltUp");
    connect(VolMltUp, &widgets::UpDown::clicked, this, &TTasksForm::VolMltUpClick);
    auto* multiplier = new QHBoxLayout;
    multiplier->setSpacing(1);
    multiplier->addWidget(VolMltEdit, 1);
    multiplier->addWidget(VolMltUp);
    return multiplier;
}

QGridLayout* TTasksForm::buildRules()
{
    // The turn rules are the task's own; Same Floor and Same Length are settings of the program.
    DBCheckDflt = new widgets::DbCheckBox(m_dm.tasks, "DefltOn", this);
    DBCheckDflt->setObjectName("DBCheckDflt");
    DBCheckSide = new widgets::DbCheckBox(m_dm.tasks, "OnSide", this);
    DBCheckSide->setObjectName("DBCheckSide");
    DBCheckBack = new widgets::DbCheckBox(m_dm.tasks, "OnBack", this);
    DBCheckBack->setObjectName("DBCheckBack");
    DBCheckTurn = new widgets::DbCheckBox(m_dm.tasks, "TurnOn", this);
    DBCheckTurn->setObjectName("DBCheckTurn");
    for (widgets::DbCheckBox* box : { DBCheckDflt, DBCheckSide, DBCheckBack, DBCheckTurn })
        connect(box, &widgets::DbCheckBox::entered, this, [this] { GridEditKeyCheck(Qt::Key_Return, nullptr); });
    // Releasing the default box stores its change.
    connect(DBCheckDflt, &widgets::DbCheckBox::released, this, &TTasksForm::DBCheckDfltMouseUp);
    CheckFloor = namedChild<QCheckBox>(this, "CheckFloor");
    CheckLength = namedChild<QCheckBox>(this, "CheckLength");
    // A click on either box clears the other and stores both in the settings.
    connect(CheckFloor, &QCheckBox::clicked, this, &TTasksForm::CheckFloorMouseUp);
    connect(CheckLength, &QCheckBox::clicked, this, &TTasksForm::CheckLengthMouseUp);

    auto* rules = new QGridLayout;
    rules->setVerticalSpacing(2);
    rules->addWidget(DBCheckDflt, 0, 0, 1, 2);
    rules->addWidget(DBCheckTurn, 1, 0, 1, 2);
    rules->addWidget(DBCheckSide, 2, 0);
    rules->addWidget(DBCheckBack, 2, 1);
    rules->addWidget(CheckFloor, 3, 0, 1, 2);
    rules->addWidget(CheckLength, 4, 0, 1, 2);
    return rules;
}

// A named push button wired to a member slot.
QPushButton* TTasksForm::commandButton(const char* name, void (TTasksForm::*click)())
{
    QPushButton* b = namedChild<QPushButton>(this, name);
    connect(b, &QPushButton::clicked, this, click);
    return b;
}

QGridLayout* TTasksForm::buildCommands()
{
    RunButton = commandButton("RunButton", &TTasksForm::RunButtonClick);
    ResultButton = commandButton("ResultButton", &TTasksForm::ResultButtonClick);
    ViewButton = commandButton("ViewButton", &TTasksForm::ViewButtonClick);
    PrintButton = commandButton("PrintButton", &TTasksForm::PrintButtonClick);
    ContsButton = commandButton("ContsButton", &TTasksForm::ContsButtonClick);
    BoxesButton = commandButton("BoxesButton", &TTasksForm::BoxesButtonClick);
    OptButton = commandButton("OptButton", &TTasksForm::OptButtonClick);
    HelpButton = commandButton("HelpButton", &TTasksForm::HelpButtonClick);
    HelpButton->setText("?");
    HelpButton->setFixedWidth(30);
    ExitButton = commandButton("ExitButton", &TTasksForm::ExitButtonClick);

    auto* commands = new QGridLayout;
    commands->setSpacing(4);
    commands->addWidget(RunButton, 0, 0);
    commands->addWidget(ResultButton, 0, 1);
    commands->addWidget(ViewButton, 1, 0);
    commands->addWidget(PrintButton, 1, 1);
    commands->addWidget(ContsButton, 2, 0, 1, 2);
    commands->addWidget(BoxesButton, 3, 0, 1, 2);
    commands->addWidget(OptButton, 4, 0);
    auto* last = new QHBoxLayout;
    last->addWidget(HelpButton);
    last->addWidget(ExitButton, 1);
    commands->addLayout(last, 4, 1);
    return commands;
}

void TTasksForm::buildHelpMenu()
{
    // A menu action with an object name; the text is left empty for the caption tables unless
    // given.
    auto item = [](QMenu* menu, const char* name, const QString& text = QString()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    HelpPopup = namedChild<QMenu>(this, "HelpPopup");
    HelpPop = item(HelpPopup, "HelpPop");
    AboutPop = item(HelpPopup, "AboutPop");
    LangPop = HelpPopup->addMenu(QString());
    LangPop->setObjectName("LangPop");
    EnglishPop = item(LangPop, "EnglishPop");
    FrenchPop = item(LangPop, "FrenchPop");
    // German has no texts: kept out of sight, it answers as English does.
    GermanPop = item(LangPop, "GermanPop", QStringLiteral("   German"));
    GermanPop->setVisible(false);
    ItalianPop = item(LangPop, "ItalianPop");
    SpanishPop = item(LangPop, "SpanishPop");
    m_langGroup = new QActionGroup(this);
    // A QActionGroup is exclusive by default, so one language shows checked at a time.
    for (QAction* a : { EnglishPop, FrenchPop, GermanPop, ItalianPop, SpanishPop }) {
        a->setCheckable(true);
        m_langGroup->addAction(a);
    }
    ResetPop = item(HelpPopup, "ResetPop", QStringLiteral("Reset default"));
    AcknowPop = item(HelpPopup, "AcknowPop", QStringLiteral("Acknowlegements"));

    connect(HelpPop, &QAction::triggered, this, [] { widgets::requestHelp(1); });
    connect(AboutPop, &QAction::triggered, this, &TTasksForm::aboutRequested);
    connect(AcknowPop, &QAction::triggered, this, &TTasksForm::acknowledgementsRequested);
    // English, the hidden German item and Reset default all switch to English.
    for (QAction* a : { EnglishPop, GermanPop, ResetPop })
        connect(a, &QAction::triggered, this, [] { lang::LangEnglish(true); });
    connect(FrenchPop, &QAction::triggered, this, [] { lang::LangFrench(true); });
    connect(ItalianPop, &QAction::triggered, this, [] { lang::LangItalian(true); });
    connect(SpanishPop, &QAction::triggered, this, [] { lang::LangSpanish(true); });
}

void TTasksForm::layOutPage(QVBoxLayout* left, QVBoxLayout* right)
{
    // The right side keeps its width: the grids take what the page gains.
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    // 214 pixels fixed; the left column takes every other pixel of width.
    rightBox->setFixedWidth(214);
    right->setContentsMargins(0, 0, 0, 0);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 6);
    page->addLayout(left, 1);
    page->addWidget(rightBox);
}

void TTasksForm::setTabOrderAsThePageReads()
{
    // Line by line down the left side, then down the right side; the figures of the totals take no focus.
    const std::vector<QWidget*> lines[] = {
        { NameEdit, TaskButton, DateEdit },
        { DescrEdit, TasksNavigator },
        { ContsNavigator },
        { ContsGrid },
        { BoxesNavigator },
        { BoxesGrid },
        { VolMltUp->upButton(), VolMltUp->downButton() },
        { DBCheckDflt },
        { DBCheckTurn },
        { DBCheckSide, DBCheckBack },
        { CheckFloor },
        { CheckLength },
        { RunButton, ResultButton },
        { ViewButton, PrintButton },
        { ContsButton },
        { BoxesButton },
        { OptButton, HelpButton, ExitButton },
    };
    // The chain runs on across line boundaries: each widget follows the last one of the line
    // before.
    QWidget* previous = nullptr;
    for (const auto& line : lines) {
        for (QWidget* w : line) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
}

void TTasksForm::FormCreate()
{
    // CurrDB 0 is neither Export (1) nor Import (2); PlanTaskID 0 makes the first Result or View
    // rebuild the plan for any task whose id is not 0.
    m_dm.CurrDB = 0;
    m_dm.PlanTaskID = 0;
    m_dm.TaskSolved = m_dm.BoxEditMode = m_dm.CntEditMode = false;
    // Everything starts disabled; CurrSolutState enables what the current task allows.
    TasksControls(false);
    SolutControls(false);
    CurrDfltTurns(false);
    m_dm.UsdWgtSum = m_dm.PlcWgtSum = m_dm.AvlNmbSum = m_dm.TotNmbSum = 0;
    m_dm.UsdVolSum = m_dm.PlcVolSum = 0;
    // The saved exponent sets the up-down, and UpdateVolMult derives VolMult from it.
    VolMltUp->setPosition(m_dm.VolMultPow);
    UpdateVolMult();
    m_dm.VolDivisor = 1;
    m_dm.VolumeUnitCaption = QStringLiteral("Volume");
    CheckFloor->setChecked(m_dm.Settings.CheckFloor);
    CheckLength->setChecked(m_dm.Settings.CheckLength);
    // Every other window places itself afresh on its next show.
    ResetFormPlacementFlags();
    // Customize 3 hides the efficiency figures and their captions.
    if (m_dm.Customize == 3) {
        for (QWidget* w : std::initializer_list<QWidget*> { EffWgt, EffVol, Label13, Label14, Label15 })
            w->hide();
    }
    RunButton->setFocus();
}

void TTasksForm::retranslate(int language)
{
    // Customize is passed so the caption tables can pick its variant of the texts.
    ui::recaption::apply(QStringLiteral("TTasksForm"), this, language, m_dm.Customize);
    m_gridWidths->FitTitles();
}

void TTasksForm::applyLanguage(int language)
{
    // Any language other than French, Italian or Spanish checks English.
    QAction* item = language == lang::French ? FrenchPop
        : language == lang::Italian          ? ItalianPop
        : language == lang::Spanish          ? SpanishPop
                                             : EnglishPop;
    item->setChecked(true);
    m_dm.Language = language;
}

void TTasksForm::afterLanguage(int)
{
    // The caption tables have re-captioned the page by now: the columns make room for the new titles.
    m_gridWidths->FitTitles();
    m_gridWidths->WidenPage();
    // RunButton's caption and tooltip come from the caption tables, so SolutControls reapplies
    // them in the new language.
    SolutControls(m_dm.TaskSolved);
    NewFileNameCaption();
    ShowActiveDatabase();
}

void TTasksForm::ShowActiveDatabase()
{
    // Example: CurrDB 2 shows the Import caption in red; 0 hides the label.
    const bool exchange = m_dm.CurrDB == 1 || m_dm.CurrDB == 2;
    if (exchange)
        ExchLabel->setText(lang::CapText(m_dm.CurrDB == 1 ? kCapExportOn : kCapImportOn));
    ExchLabel->setVisible(exchange);
}

void TTasksForm::CurrSolutState()
{
    // Everything turns on having an open tasks dataset with a current row.
    const bool any = m_dm.tasks.isOpen() && !m_dm.tasks.isEmpty();
    TasksControls(any);
    // The order is needed: SolutControls and CurrDfltTurns only narrow what TasksControls has just
    // enabled.
    SolutControls(any && m_dm.tasks.asBool("Solut"));
    CurrDfltTurns(any && m_dm.tasks.asBool("DefltOn"));
    TaskDBText->setText(any ? m_dm.tasks.asString("TaskID") : QString());
}

void TTasksForm::TasksControls(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*> { ContsGrid, BoxesGrid, ContsNavigator, BoxesNavigator,
             ContsButton, BoxesButton, RunButton, PrintButton, ViewButton, ResultButton, CheckFloor, CheckLength,
             DBCheckDflt, DBCheckTurn, DBCheckSide, DBCheckBack })
        w->setEnabled(enabled);
    // Enabled grids and edits take the palette's own Base colour; disabled ones turn grey.
    const QColor color = enabled ? palette().color(QPalette::Active, QPalette::Base) : kGreyDisabled;
    ContsGrid->setGridColor(color);
    BoxesGrid->setGridColor(color);
    setBase(DescrEdit, color);
    setBase(DateEdit, color);
}

void TTasksForm::SolutControls(bool solved)
{
    // Every change of the solved state passes here, so TaskSolved and the controls cannot
    // disagree.
    m_dm.TaskSolved = solved;
    // isEnabledTo reads the button's own flag, as TasksControls set it, so a solved state never
    // enables View on a page without a task. Result follows View.
    ViewButton->setEnabled(ViewButton->isEnabledTo(this) && solved);
    ResultButton->setEnabled(ViewButton->isEnabledTo(this));
    RunButton->setText(lang::CapText(solved ? kCapClear : kCapSolve));
    RunButton->setToolTip(lang::HintText(solved ? kHintClear : kHintSolve));
    // A solved task is browsed, not edited: no new rows, no typing, no rule changes.
    ContsNavigator->setBrowseOnly(solved);
    BoxesNavigator->setBrowseOnly(solved);
    ContsGrid->setGridReadOnly(solved);
    BoxesGrid->setGridReadOnly(solved);
    for (widgets::DbCheckBox* box : { DBCheckDflt, DBCheckSide, DBCheckBack, DBCheckTurn })
        box->setBoxReadOnly(solved);
}

void TTasksForm::CurrDfltTurns(bool defltOn)
{
    // Side, back and turn stay enabled only where TasksControls enabled them and the task keeps
    // the default turns. Example: DefltOn false disables all three.
    for (QWidget* w : std::initializer_list<QWidget*> { DBCheckSide, DBCheckBack, DBCheckTurn })
        w->setEnabled(w->isEnabledTo(this) && defltOn);
}

void TTasksForm::NewFileNameCaption()
{
    // The application's name followed by the task page's caption.
    setWindowTitle(QApplication::applicationName() + " 1.94  - " + lang::CapText(kCapTaskPage));
}

void TTasksForm::ValidNameEdit()
{
    // Only a current task has a name to keep.
    taskdb::Dataset& tasks = m_dm.tasks;
    // A name with any visible character is left alone; only a blank one becomes the placeholder.
    if (!tasks.isOpen() || tasks.isEmpty() || !NameEdit->text().trimmed().isEmpty())
        return;
    // Enters edit mode only when not already editing; a refused edit or value is reported instead
    // of shown.
    if ((tasks.isEditing() || tasks.edit()) && tasks.setValue("Name", kNamePlaceholder))
        NameEdit->refresh();
    else
        widgets::reportRefusal(tasks, this);
}

void TTasksForm::GridEditKeyCheck(int key, DataGrid* source)
{
    // Keys that do not edit, and pages with no task, pass without a message.
    if (!widgets::EditKeys(key) || !m_dm.tasks.isOpen() || m_dm.tasks.isEmpty())
        return;
    // A solved task cannot be edited until its solution is cleared.
    if (m_dm.tasks.asBool("Solut")) {
        widgets::messageBox(MsgType::Information, Buttons::Ok, widgets::msgText(kMsgClearFirst), 0, this);
        return;
    }
    // A null source comes from the rule boxes, which have no columns to check.
    if (source && source->selectedIndex() >= kFirstLibraryColumn)
        widgets::messageBox(MsgType::Information, Buttons::Ok, widgets::msgText(kMsgYellowColumns), 0, this);
}

void TTasksForm::UpdateVolMult()
{
    // Example: position 2 gives VolMult 100 and shows "100".
    m_dm.VolMultPow = VolMltUp->position();
    m_dm.VolMult = powerOfTen(m_dm.VolMultPow);
    VolMltEdit->setText(QString::number(m_dm.VolMult));
}

void TTasksForm::RefreshDataTables()
{
    // Closed datasets are skipped; each refused refresh is reported and the loop goes on to the
    // next.
    for (taskdb::Dataset* ds : { &m_dm.conts, &m_dm.boxes, &m_dm.tc, &m_dm.tb, &m_dm.solut, &m_dm.distr }) {
        if (ds->isOpen() && !ds->refresh())
            widgets::reportRefusal(*ds, this);
    }
}

void TTasksForm::VolMltUpClick()
{
    // Multiplier and refresh run as one guarded step, a failure in either reported by guarded.
    widgets::guarded(
        [this] {
            UpdateVolMult();
            RefreshDataTables();
        },
        {}, this);
}

void TTasksForm::ResetFormPlacementFlags()
{
    // Set on every resize too, so after the page changes size each other window places itself
    // again.
    m_dm.FirstShowBox = m_dm.FirstShowCnt = m_dm.FirstShowSolut = m_dm.FirstShowOpt = m_dm.FirstShowDistr
        = m_dm.FirstShowTune = true;
}

void TTasksForm::showTotals(const taskdb::TaskTotals& t)
{
    AvlNmb->setText(QString::number(t.AvlNmb));
    AvlWgt->setText(QString::number(t.AvlWgt));
    AvlVol->setText(QString::number(t.AvlVol));
    UsdNmb->setText(QString::number(t.UsdNmb));
    UsdWgt->setText(QString::number(t.UsdWgt));
    UsdVol->setText(QString::number(t.UsdVol));
    TotNmb->setText(QString::number(t.TotNmb));
    TotWgt->setText(QString::number(t.TotWgt));
    TotVol->setText(QString::number(t.TotVol));
    LftNmb->setText(QString::number(t.LftNmb));
    LftWgt->setText(QString::number(t.LftWgt));
    LftVol->setText(QString::number(t.LftVol));
    EffWgt->setText(t.EffWgt);
    EffVol->setText(t.EffVol);
    CostPck->setText(t.CostPck);
    // The left-over count's background comes from the totals as an RGB value.
    setBase(LftNmb, QColor::fromRgb(QRgb(t.LftNmbColor)));
}

void TTasksForm::NameEditExit()
{
    // The name is made valid before the row is stored.
    ValidNameEdit();
    widgets::postIfModified(m_dm.tasks, this);
}

void TTasksForm::DescrEditExit() { widgets::postIfModified(m_dm.tasks, this); }

void TTasksForm::DBCheckDfltMouseUp()
{
    // Nothing is stored for a solved task or when the row is not in edit mode.
    if (!m_dm.TaskSolved && m_dm.tasks.isEditing())
        widgets::postIfModified(m_dm.tasks, this);
}

void TTasksForm::CheckFloorMouseUp()
{
    // Example: with Same Length checked, a click that checks Same Floor unchecks Same Length; both
    // are never checked after a click.
    if (CheckFloor->isChecked())
        CheckLength->setChecked(false);
    storeFloorAndLength();
}

void TTasksForm::CheckLengthMouseUp()
{
    if (CheckLength->isChecked())
        CheckFloor->setChecked(false);
    storeFloorAndLength();
}

void TTasksForm::storeFloorAndLength()
{
    // These two rules live in the program's settings, not in the task row.
    m_dm.Settings.CheckFloor = CheckFloor->isChecked();
    m_dm.Settings.CheckLength = CheckLength->isChecked();
}

// The menu opens at the button's top-left corner.
void TTasksForm::HelpButtonClick() { HelpPopup->popup(HelpButton->mapToGlobal(QPoint(0, 0))); }

void TTasksForm::PlaceWaitForm()
{
    // Centred across the boxes grid, three quarters of the way down. Example: a grid at (100, 300)
    // of 400 by 200 and a 200 by 60 window give (200, 420).
    const QPoint origin = BoxesGrid->mapToGlobal(QPoint(0, 0));
    m_wait.adjustSize();
    m_wait.move(origin.x() + BoxesGrid->width() / 2 - m_wait.width() / 2,
        origin.y() + (BoxesGrid->height() * 3) / 4 - m_wait.height() / 2);
}

void TTasksForm::RunButtonClick()
{
    // The command guard is held for the whole run and released on return.
    const ShutdownSequence::Command command(*m_shutdown);
    // A failure anywhere leaves no half-written row behind: the pending edits of the task go.
    widgets::guarded([this] { runCommand(); },
        [this] {
            for (taskdb::Dataset* ds : { &m_dm.tasks, &m_dm.tc, &m_dm.tb, &m_dm.solut })
                if (ds->isEditing())
                    ds->cancel();
        },
        this);
}

void TTasksForm::runCommand()
{
    // A refused edit or a missing task ends the run before anything is solved or cleared.
    if (!storePendingEdits() || !m_dm.tasks.isOpen() || m_dm.tasks.isEmpty())
        return;
    // The task's Solut flag chooses: a solved task is cleared, an unsolved one is packed.
    if (m_dm.tasks.asBool("Solut"))
        clearSolution();
    else
        solveTask();
}

bool TTasksForm::storePendingEdits()
{
    // A new row that nothing was typed into is no part of the task: it goes. A typed one is stored, or refused with
    // its field's message, before anything runs.
    ContsGrid->giveUpUntypedRow();
    BoxesGrid->giveUpUntypedRow();
    // Stored in the order tasks, tc, tb, solut; the first refusal stops the run with the rest
    // unstored.
    for (taskdb::Dataset* ds : { &m_dm.tasks, &m_dm.tc, &m_dm.tb, &m_dm.solut }) {
        if (!widgets::postIfModified(*ds, this))
            return false;
    }
    return true;
}

void TTasksForm::clearSolution()
{
    // The confirmation is asked only while warnings are switched on.
    if (m_ui.warningsOn()
        && widgets::messageBox(MsgType::Confirmation, Buttons::OkCancel, widgets::msgText(kMsgClearSolution), 0, this)
            != Answer::Ok)
        return;
    taskdb::GlueResult result;
    {
        // The wait window is placed before WorkFrame starts the work.
        PlaceWaitForm();
        WorkFrame frame(m_ui);
        result = m_glue.ClearTaskSolution();
        // A failed store of the tables replaces the glue's result with the data module's error.
        if (!m_dm.PostTables())
            result = { false, taskdb::Message::box(MsgType::Error).text(m_dm.lastError()) };
    }
    // The message shows after the inner scope has ended the long work, so it is not under the
    // hourglass.
    if (!result.ok)
        m_ui.tell(result.message);
}

void TTasksForm::solveTask()
{
    auto refuse = [this](int index, const QString& tail = QString()) {
        widgets::messageBox(MsgType::Error, Buttons::Ok, widgets::msgText(index) + tail, 0, this);
    };
    // Example: 13 containers available are refused with 12 in the message; 1001 boxes with 1000.
    if (m_dm.AvlNmbSum >= 13)
        return refuse(kMsgContLimit, QStringLiteral("12"));
    if (m_dm.TotNmbSum >= 1001)
        return refuse(kMsgBoxLimit, QStringLiteral("1000"));
    // Rows whose numbers are all 0 give the solver nothing to pack: refused as if there were no rows.
    if (m_dm.tc.isEmpty() || m_dm.AvlNmbSum <= 0)
        return refuse(kMsgDefineConts);
    if (m_dm.tb.isEmpty() || m_dm.TotNmbSum <= 0)
        return refuse(kMsgDefineBoxes);

    taskdb::PackResult result;
    {
        PlaceWaitForm();
        WorkFrame frame(m_ui);
        result = m_glue.PackTask();
        // The tables are stored whether or not the pack succeeded.
        m_dm.PostTables();
    }
    // An unstored result shows its message and skips the recalculation and the focus move.
    if (!result.stored()) {
        m_ui.tell(result.message);
        return;
    }
    m_events.CalcCustGUI();
    if (ViewButton->isEnabledTo(this))
        ViewButton->setFocus();
}

bool TTasksForm::UpdatePositTT()
{
    taskdb::GlueResult result;
    {
        // tc and tb stay frozen only while the plan loads.
        widgets::FrozenView tcFrozen(m_dm.tc), tbFrozen(m_dm.tb);
        result = m_glue.LoadTaskPlan();
    }
    if (!result.ok)
        m_ui.tell(result.message);
    return result.ok;
}

bool TTasksForm::currentPlanReady()
{
    // The plan is kept per task: the same task as the last load needs no rebuild.
    if (m_dm.tasks.asInt("TaskID") == m_dm.PlanTaskID)
        return true;
    // A failed rebuild must not leave the page disabled under the hourglass.
    return widgets::busyStep(this, [this] { return UpdatePositTT(); });
}

void TTasksForm::ResultButtonClick()
{
    if (!currentPlanReady())
        return;
    emit solutionRequested();
}

void TTasksForm::ViewButtonClick()
{
    if (!currentPlanReady())
        return;
    emit pictureRequested();
}

void TTasksForm::TaskButtonClick()
{
    // Just below the name edit, wherever the window frame puts it; the chooser keeps itself on the screen.
    emit taskChooserRequested(NameEdit->mapToGlobal(QPoint(0, NameEdit->height())));
}

void TTasksForm::ShowNoPrinterMessage() { widgets::showNoPrinterMessage(this); }

void TTasksForm::PrintButtonClick()
{
    widgets::PrintCommand command;
    command.confirmMessage = kMsgPrintTask;
    command.pdfFileName = QStringLiteral("task.pdf");
    command.dialog = printerDialog;
    // The labels are computed from the current totals at print time, with tc and tb frozen and
    // returned to their rows afterwards.
    command.print = [this](QPrinter& printer, QString* error) {
        widgets::FrozenView tcFrozen(m_dm.tc), tbFrozen(m_dm.tb);
        widgets::ReturnToRow tcBack(m_dm.tc), tbBack(m_dm.tb);
        const present::TaskReportLabels labels = present::taskReportLabels(m_dm, m_events.totals());
        return present::printTaskReport(m_dm, labels, printer, error);
    };
    widgets::runPrintCommand(this, m_dm.NoPrinter, m_ui.warningsOn(), command);
}

void TTasksForm::ExitButtonClick()
{
    // The exit confirmation is asked only while warnings are switched on; close then goes through
    // closeEvent.
    if (m_ui.warningsOn()
        && widgets::messageBox(MsgType::Confirmation, Buttons::OkCancel, widgets::msgText(kMsgExit), 0, this)
            != Answer::Ok)
        return;
    close();
}

void TTasksForm::FormResize()
{
    // Column widths are redistributed and every other window is placed afresh on its next show.
    m_gridWidths->PageResized();
    ResetFormPlacementFlags();
}

void TTasksForm::FormShow()
{
    // The design rectangle is given to placeWindow for the first placement.
    widgets::placeWindow(this, QRect(10, 12, 780, 557));
    lang::SetLanguage(true, m_dm.Language);
    // Until the language tables fill the captions that read them, they are set here as well.
    afterLanguage(m_dm.Language);
    m_events.CalcCustGUI();
    // Solve has the focus at the start, once the task's state has enabled it.
    if (RunButton->isEnabled())
        RunButton->setFocus();
    // That focus is there for the keyboard: the page shows it at once, as it does once a key has moved the focus
    // (the style marks the focused control only in a window whose focus the keyboard has moved).
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TTasksForm::FormActivate()
{
    // The focus is left alone: it stays with the control that had it before a message box or another window came
    // up, so that the next key goes where the user was typing.
    NewFileNameCaption();
}

void TTasksForm::FormDeactivate()
{
    // Storing may show a message box, which deactivates the page again; the flag stops that nested
    // call.
    if (m_inDeactivate)
        return;
    m_inDeactivate = true;
    ValidNameEdit();
    widgets::postIfModified(m_dm.tasks, this);
    m_inDeactivate = false;
}

void TTasksForm::FormClose()
{
    // The other windows hear of the close before the tables are stored and the settings saved;
    // errors are shown, but the close carries on to the end.
    emit closingSettings();
    emit closing();
    ValidNameEdit();
    if (!m_dm.PostTables())
        widgets::messageBox(MsgType::Error, Buttons::Ok, m_dm.lastError(), 0, this);
    QString error;
    if (taskdb::saveSettingsAtClose(m_dm, taskdb::workFolder(), &error) == taskdb::CloseSave::Failed)
        widgets::messageBox(
            MsgType::Error, Buttons::Ok, widgets::msgText(kMsgIniWrite) + QLatin1Char('\r') + error, 0, this);
    // The width arrays go and the tables are deactivated last, after everything that reads them.
    m_gridWidths->FreeColumnWidthArrays();
    m_dm.TablesActive(false);
}

void TTasksForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs once, on the first show only.
    if (!m_shown) {
        m_shown = true;
        widgets::guarded([this] { FormShow(); }, {}, this);
    }
    // Opened (not restored from an icon), the page widens afresh to what its grids need; after the first
    // placement, which gives it its design width whatever it was widened to before.
    if (!event->spontaneous())
        m_gridWidths->PageOpened();
}

void TTasksForm::terminate() { m_shutdown->terminate(); }

void TTasksForm::closeEvent(QCloseEvent* event) { m_shutdown->closeEvent(event); }

void TTasksForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

bool TTasksForm::eventFilter(QObject* watched, QEvent* event)
{
    // A new task's name is the placeholder until the user types one: what is typed takes its place.
    if (watched == NameEdit && event->type() == QEvent::KeyPress && !NameEdit->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Printable text or a paste counts as typing; arrows, Delete and the like do not.
        const bool typing
            = (!key->text().isEmpty() && key->text().at(0).isPrint()) || key->matches(QKeySequence::Paste);
        // Selecting the placeholder makes the key replace it; a selection the user made is left as
        // it is.
        if (typing && NameEdit->text() == kNamePlaceholder && !NameEdit->hasSelectedText())
            NameEdit->selectAll();
    }
    // The key is never used up here: it still reaches the edit.
    return QWidget::eventFilter(watched, event);
}

void TTasksForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Activation changes after the shutdown has closed the page are ignored.
    if (event->type() != QEvent::ActivationChange || m_shutdown->closed())
        return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

} // namespace ui
