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
    constexpr int kCapTaskPage = 59, kCapClear = 63, kCapSolve = 64, kCapExportOn = 35, kCapImportOn = 36;
    constexpr int kHintClear = 21, kHintSolve = 22;

    const QColor kAqua(0, 255, 255);
    const QColor kPaleYellow(254, 254, 222);
    const QColor kLightYellow = widgets::bgrColor(0xE8FFFF);
    const QColor kGreyDisabled = widgets::bgrColor(0xF2F2F2);
    const QColor kGreen(0, 128, 0);
    const QColor kBlue(0, 0, 255);

    // The name of a task that has none yet.
    const QString kNamePlaceholder = QStringLiteral("???");

    QString tableCaption(int index) { return lang::CapText(index); }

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
        void fitText()
        {
            QFont f = parentWidget() ? parentWidget()->font() : font();
            const int room = contentsRect().width() - textMargins().left() - textMargins().right() - 6;
            while (f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(text()) > room)
                f.setPointSizeF(f.pointSizeF() - 0.5);
            setFont(f);
        }
    };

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

    QLabel* label(QWidget* parent, const char* name)
    {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    }

    QPushButton* button(QWidget* parent, const char* name)
    {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }

    GridColumn column(const char* field, int width)
    {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.width = width;
        return c;
    }

    // The two task grids: the row's type or kind by drop-down, its quantities, then the library's values.
    std::vector<GridColumn> taskColumns(bool containers, taskdb::TDMForm& dm)
    {
        std::vector<GridColumn> c;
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
        GridColumn prior = column("Prior", 24);
        prior.visible = false;
        c.push_back(prior);
        GridColumn count = column(containers ? "Avail" : "Total", 38);
        count.foreground = kBlue;
        c.push_back(count);
        GridColumn used = column(containers ? "Used" : "Placed", 38);
        used.readOnly = true;
        c.push_back(used);
        const char* library[] = { "Mark", containers ? "LoadWt" : "Weight", "Volume", "Length", "Width", "Height" };
        const int widths[] = { 36, 50, 56, 44, 42, 44 };
        for (int i = 0; i < 6; ++i) {
            GridColumn col = column(library[i], widths[i]);
            col.readOnly = true;
            c.push_back(col);
        }
        // From Mark on, the columns are the library's: pale yellow.
        for (size_t i = 5; i < c.size(); ++i)
            c[i].background = kPaleYellow;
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
    for (int id : m_recaptionIds)
        lang::unregisterRecaption(id);
    // The controls are destroyed after this part of the page: the focus leaving the name edit on the way must
    // not call into a page that is half gone.
    NameEdit->removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TTasksForm::buildControls()
{
    TasksNavigator = new widgets::DbNavigator(m_dm.tasks, this);
    TasksNavigator->setObjectName("TasksNavigator");
    TasksNavigator->setDeleteAction([this] { return m_events.deleteCurrentTask(); });
    connect(TasksNavigator, &widgets::DbNavigator::clicked, this, [this](int b) {
        if (b == widgets::DbNavigator::Insert)
            NameEdit->setFocus();
    });
    NameEdit = new widgets::DbEdit(m_dm.tasks, "Name", this);
    NameEdit->setObjectName("NameEdit");
    NameEdit->installEventFilter(this);
    setBase(NameEdit, kAqua);
    connect(NameEdit, &widgets::DbEdit::editExit, this, &TTasksForm::NameEditExit);
    DescrEdit = new widgets::DbEdit(m_dm.tasks, "Descr", this);
    DescrEdit->setObjectName("DescrEdit");
    connect(DescrEdit, &widgets::DbEdit::editExit, this, &TTasksForm::DescrEditExit);
    DateEdit = new widgets::DbEdit(m_dm.tasks, "Date", this);
    DateEdit->setObjectName("DateEdit");
    DateEdit->setReadOnly(true);
    DateEdit->setMaximumWidth(96);
    TaskDBText = label(this, "TaskDBText");
    TaskDBText->hide();
    TaskButton = button(this, "TaskButton");
    TaskButton->setText("...");
    TaskButton->setFixedWidth(28);

    ContsNavigator = new widgets::DbNavigator(m_dm.tc, this);
    ContsNavigator->setObjectName("ContsNavigator");
    ContsGrid = new DataGrid(m_dm.tc, this);
    ContsGrid->setObjectName("ContsGrid");
    ContsGrid->setColumns(taskColumns(true, m_dm));
    BoxesNavigator = new widgets::DbNavigator(m_dm.tb, this);
    BoxesNavigator->setObjectName("BoxesNavigator");
    BoxesGrid = new DataGrid(m_dm.tb, this);
    BoxesGrid->setObjectName("BoxesGrid");
    BoxesGrid->setColumns(taskColumns(false, m_dm));
    // "+" of a grid's navigator puts the cursor into the new row, wherever the focus was.
    ContsGrid->setNavigator(ContsNavigator);
    BoxesGrid->setNavigator(BoxesNavigator);
    for (DataGrid* grid : { ContsGrid, BoxesGrid }) {
        connect(grid, &DataGrid::columnsFitted, this, [this] { m_gridWidths->WidenPage(); });
        connect(grid, &DataGrid::keyDown, this, [this, grid](int key) { GridEditKeyCheck(key, grid); });
        connect(grid, &DataGrid::doubleClickedCell, this, [this, grid] { GridEditKeyCheck(Qt::Key_Return, grid); });
    }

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
    connect(DBCheckDflt, &widgets::DbCheckBox::released, this, &TTasksForm::DBCheckDfltMouseUp);
    CheckFloor = new QCheckBox(this);
    CheckFloor->setObjectName("CheckFloor");
    CheckLength = new QCheckBox(this);
    CheckLength->setObjectName("CheckLength");
    connect(CheckFloor, &QCheckBox::clicked, this, &TTasksForm::CheckFloorMouseUp);
    connect(CheckLength, &QCheckBox::clicked, this, &TTasksForm::CheckLengthMouseUp);

    AvlNmb = totalsEdit(this, "AvlNmb", kLightYellow);
    AvlWgt = totalsEdit(this, "AvlWgt", kLightYellow);
    AvlVol = totalsEdit(this, "AvlVol", kLightYellow);
    UsdNmb = totalsEdit(this, "UsdNmb", kAqua);
    UsdWgt = totalsEdit(this, "UsdWgt", kAqua);
    UsdVol = totalsEdit(this, "UsdVol", kAqua);
    TotNmb = totalsEdit(this, "TotNmb", kLightYellow);
    TotWgt = totalsEdit(this, "TotWgt", kLightYellow);
    TotVol = totalsEdit(this, "TotVol", kLightYellow);
    LftNmb = totalsEdit(this, "LftNmb", kAqua);
    LftWgt = totalsEdit(this, "LftWgt", kAqua);
    LftVol = totalsEdit(this, "LftVol", kAqua);
    EffWgt = totalsEdit(this, "EffWgt", kAqua);
    EffVol = totalsEdit(this, "EffVol", kAqua);
    CostPck = totalsEdit(this, "CostPck", kAqua);
    VolMltEdit = totalsEdit(this, "VolMltEdit", kAqua);
    VolMltUp = new widgets::UpDown(0, 6, this);
    VolMltUp->setObjectName("VolMltUp");
    connect(VolMltUp, &widgets::UpDown::clicked, this, &TTasksForm::VolMltUpClick);

    RunButton = button(this, "RunButton");
    ResultButton = button(this, "ResultButton");
    ViewButton = button(this, "ViewButton");
    ContsButton = button(this, "ContsButton");
    BoxesButton = button(this, "BoxesButton");
    PrintButton = button(this, "PrintButton");
    OptButton = button(this, "OptButton");
    ExitButton = button(this, "ExitButton");
    HelpButton = button(this, "HelpButton");
    HelpButton->setText("?");
    connect(RunButton, &QPushButton::clicked, this, &TTasksForm::RunButtonClick);
    connect(ResultButton, &QPushButton::clicked, this, &TTasksForm::ResultButtonClick);
    connect(ViewButton, &QPushButton::clicked, this, &TTasksForm::ViewButtonClick);
    connect(TaskButton, &QPushButton::clicked, this, &TTasksForm::TaskButtonClick);
    connect(ContsButton, &QPushButton::clicked, this, &TTasksForm::ContsButtonClick);
    connect(BoxesButton, &QPushButton::clicked, this, &TTasksForm::BoxesButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TTasksForm::PrintButtonClick);
    connect(OptButton, &QPushButton::clicked, this, &TTasksForm::OptButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &TTasksForm::ExitButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TTasksForm::HelpButtonClick);

    ExchLabel = label(this, "ExchLabel");
    ExchLabel->hide();
    {
        QPalette p = ExchLabel->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        ExchLabel->setPalette(p);
    }
    Label1 = label(this, "Label1");
    Label2 = label(this, "Label2");
    Label3 = label(this, "Label3");
    Label4 = label(this, "Label4");
    Label5 = label(this, "Label5");
    Label6 = label(this, "Label6");
    Label7 = label(this, "Label7");
    Label8 = label(this, "Label8");
    Label9 = label(this, "Label9");
    Label10 = label(this, "Label10");
    Label11 = label(this, "Label11");
    Label12 = label(this, "Label12");
    Label13 = label(this, "Label13");
    Label14 = label(this, "Label14");
    Label15 = label(this, "Label15");
    Label19 = label(this, "Label19");
    VolLabel1 = label(this, "VolLabel1");
    VolLabel2 = label(this, "VolLabel2");
    for (QLabel* heading : { Label1, Label2, Label3, Label4 }) {
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
    }

    HelpPopup = new QMenu(this);
    HelpPopup->setObjectName("HelpPopup");
    HelpPop = HelpPopup->addAction(QString());
    AboutPop = HelpPopup->addAction(QString());
    LangPop = HelpPopup->addMenu(QString());
    m_langGroup = new QActionGroup(this);
    EnglishPop = LangPop->addAction(QString());
    FrenchPop = LangPop->addAction(QString());
    GermanPop = LangPop->addAction(QStringLiteral("   German"));
    GermanPop->setVisible(false);
    ItalianPop = LangPop->addAction(QString());
    SpanishPop = LangPop->addAction(QString());
    HelpPop->setObjectName("HelpPop");
    AboutPop->setObjectName("AboutPop");
    LangPop->setObjectName("LangPop");
    EnglishPop->setObjectName("EnglishPop");
    FrenchPop->setObjectName("FrenchPop");
    GermanPop->setObjectName("GermanPop");
    ItalianPop->setObjectName("ItalianPop");
    SpanishPop->setObjectName("SpanishPop");
    for (QAction* a : { EnglishPop, FrenchPop, GermanPop, ItalianPop, SpanishPop }) {
        a->setCheckable(true);
        m_langGroup->addAction(a);
    }
    ResetPop = HelpPopup->addAction(QStringLiteral("Reset default"));
    AcknowPop = HelpPopup->addAction(QStringLiteral("Acknowlegements"));
    connect(HelpPop, &QAction::triggered, this, [] { widgets::requestHelp(1); });
    connect(AboutPop, &QAction::triggered, this, &TTasksForm::aboutRequested);
    connect(AcknowPop, &QAction::triggered, this, &TTasksForm::acknowledgementsRequested);
    for (QAction* a : { EnglishPop, GermanPop, ResetPop })
        connect(a, &QAction::triggered, this, [] { lang::LangEnglish(true); });
    connect(FrenchPop, &QAction::triggered, this, [] { lang::LangFrench(true); });
    connect(ItalianPop, &QAction::triggered, this, [] { lang::LangItalian(true); });
    connect(SpanishPop, &QAction::triggered, this, [] { lang::LangSpanish(true); });

    // Layout: the task and its two grids on the left, the totals and options on the right, the commands below.
    auto* header = new QGridLayout;
    header->addWidget(Label1, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(NameEdit, 1);
    nameRow->addWidget(TaskButton);
    header->addLayout(nameRow, 0, 1);
    header->addWidget(Label19, 0, 2, Qt::AlignRight);
    header->addWidget(DateEdit, 0, 3);
    header->addWidget(Label2, 1, 0);
    header->addWidget(DescrEdit, 1, 1);
    header->addWidget(TasksNavigator, 1, 2, 1, 2, Qt::AlignRight);
    header->setColumnStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(header);
    auto* contsHead = new QHBoxLayout;
    contsHead->addWidget(Label3);
    contsHead->addStretch(1);
    contsHead->addWidget(ExchLabel);
    contsHead->addWidget(ContsNavigator);
    left->addLayout(contsHead);
    left->addWidget(ContsGrid, 1);
    auto* boxesHead = new QHBoxLayout;
    boxesHead->addWidget(Label4);
    boxesHead->addStretch(1);
    boxesHead->addWidget(BoxesNavigator);
    left->addLayout(boxesHead);
    left->addWidget(BoxesGrid, 1);

    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(4);
    totals->setVerticalSpacing(2);
    int r = 0;
    totals->addWidget(Label5, r++, 0, 1, 3);
    totals->addWidget(Label6, r, 0);
    totals->addWidget(AvlNmb, r, 1);
    totals->addWidget(UsdNmb, r++, 2);
    totals->addWidget(Label7, r, 0);
    totals->addWidget(AvlWgt, r, 1);
    totals->addWidget(UsdWgt, r++, 2);
    totals->addWidget(VolLabel1, r, 0);
    totals->addWidget(AvlVol, r, 1);
    totals->addWidget(UsdVol, r++, 2);
    totals->addWidget(Label9, r++, 0, 1, 3);
    totals->addWidget(Label10, r, 0);
    totals->addWidget(TotNmb, r, 1);
    totals->addWidget(LftNmb, r++, 2);
    totals->addWidget(Label11, r, 0);
    totals->addWidget(TotWgt, r, 1);
    totals->addWidget(LftWgt, r++, 2);
    totals->addWidget(VolLabel2, r, 0);
    totals->addWidget(TotVol, r, 1);
    totals->addWidget(LftVol, r++, 2);
    totals->addWidget(Label15, r++, 0, 1, 3);
    totals->addWidget(Label13, r, 1);
    totals->addWidget(Label14, r++, 2);
    totals->addWidget(EffWgt, r, 1);
    totals->addWidget(EffVol, r++, 2);
    totals->addWidget(Label8, r, 0);
    totals->addWidget(CostPck, r++, 1, 1, 2);
    totals->addWidget(Label12, r, 0);
    auto* mult = new QHBoxLayout;
    mult->setSpacing(1);
    mult->addWidget(VolMltEdit, 1);
    mult->addWidget(VolMltUp);
    totals->addLayout(mult, r++, 1, 1, 2);
    totals->setColumnStretch(1, 1);
    totals->setColumnStretch(2, 1);

    auto* rules = new QGridLayout;
    rules->setVerticalSpacing(2);
    rules->addWidget(DBCheckDflt, 0, 0, 1, 2);
    rules->addWidget(DBCheckTurn, 1, 0, 1, 2);
    rules->addWidget(DBCheckSide, 2, 0);
    rules->addWidget(DBCheckBack, 2, 1);
    rules->addWidget(CheckFloor, 3, 0, 1, 2);
    rules->addWidget(CheckLength, 4, 0, 1, 2);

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
    HelpButton->setFixedWidth(30);

    auto* right = new QVBoxLayout;
    right->addLayout(totals);
    right->addSpacing(6);
    right->addLayout(rules);
    right->addStretch(1);
    right->addLayout(commands);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(214);
    right->setContentsMargins(0, 0, 0, 0);
    body->addWidget(rightBox);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 6);
    page->addLayout(body, 1);

    // Tab goes through the page as it reads: the task and its two grids on the left from the top, then the right
    // side from the volume multiplier to the commands, row by row.
    QWidget* const tabOrder[] = { NameEdit, TaskButton, DateEdit, DescrEdit, TasksNavigator, ContsNavigator, ContsGrid,
        BoxesNavigator, BoxesGrid, VolMltUp->upButton(), VolMltUp->downButton(), DBCheckDflt, DBCheckTurn, DBCheckSide,
        DBCheckBack, CheckFloor, CheckLength, RunButton, ResultButton, ViewButton, PrintButton, ContsButton,
        BoxesButton, OptButton, HelpButton, ExitButton };
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    widgets::setHelpContext(this, 2);
    for (QWidget* w : std::initializer_list<QWidget*> { ContsGrid, BoxesGrid, DBCheckDflt, DBCheckSide, DBCheckBack,
             DBCheckTurn, CostPck, VolMltEdit, VolMltUp, CheckFloor, CheckLength })
        widgets::setHelpContext(w, 3);
    setMinimumSize(702, 547);
}

void TTasksForm::FormCreate()
{
    m_dm.CurrDB = 0;
    m_dm.PlanTaskID = 0;
    m_dm.TaskSolved = m_dm.BoxEditMode = m_dm.CntEditMode = false;
    TasksControls(false);
    SolutControls(false);
    CurrDfltTurns(false);
    m_dm.UsdWgtSum = m_dm.PlcWgtSum = m_dm.AvlNmbSum = m_dm.TotNmbSum = 0;
    m_dm.UsdVolSum = m_dm.PlcVolSum = 0;
    VolMltUp->setPosition(m_dm.VolMultPow);
    UpdateVolMult();
    m_dm.VolDivisor = 1;
    m_dm.VolumeUnitCaption = QStringLiteral("Volume");
    CheckFloor->setChecked(m_dm.Settings.CheckFloor);
    CheckLength->setChecked(m_dm.Settings.CheckLength);
    ResetFormPlacementFlags();
    if (m_dm.Customize == 3) {
        for (QWidget* w : std::initializer_list<QWidget*> { EffWgt, EffVol, Label13, Label14, Label15 })
            w->hide();
    }
    RunButton->setFocus();
}

void TTasksForm::retranslate(int language)
{
    ui::recaption::apply(QStringLiteral("TTasksForm"), this, language, m_dm.Customize);
    m_gridWidths->FitTitles();
}

void TTasksForm::applyLanguage(int language)
{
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
    SolutControls(m_dm.TaskSolved);
    NewFileNameCaption();
    ShowActiveDatabase();
}

void TTasksForm::ShowActiveDatabase()
{
    const bool exchange = m_dm.CurrDB == 1 || m_dm.CurrDB == 2;
    if (exchange)
        ExchLabel->setText(tableCaption(m_dm.CurrDB == 1 ? kCapExportOn : kCapImportOn));
    ExchLabel->setVisible(exchange);
}

void TTasksForm::CurrSolutState()
{
    const bool any = m_dm.tasks.isOpen() && !m_dm.tasks.isEmpty();
    TasksControls(any);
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
    const QColor color = enabled ? palette().color(QPalette::Active, QPalette::Base) : kGreyDisabled;
    ContsGrid->setGridColor(color);
    BoxesGrid->setGridColor(color);
    setBase(DescrEdit, color);
    setBase(DateEdit, color);
}

void TTasksForm::SolutControls(bool solved)
{
    m_dm.TaskSolved = solved;
    ViewButton->setEnabled(ViewButton->isEnabledTo(this) && solved);
    ResultButton->setEnabled(ViewButton->isEnabledTo(this));
    RunButton->setText(tableCaption(solved ? kCapClear : kCapSolve));
    RunButton->setToolTip(lang::HintText(solved ? kHintClear : kHintSolve));
    ContsNavigator->setBrowseOnly(solved);
    BoxesNavigator->setBrowseOnly(solved);
    ContsGrid->setGridReadOnly(solved);
    BoxesGrid->setGridReadOnly(solved);
    for (widgets::DbCheckBox* box : { DBCheckDflt, DBCheckSide, DBCheckBack, DBCheckTurn })
        box->setBoxReadOnly(solved);
}

void TTasksForm::CurrDfltTurns(bool defltOn)
{
    for (QWidget* w : std::initializer_list<QWidget*> { DBCheckSide, DBCheckBack, DBCheckTurn })
        w->setEnabled(w->isEnabledTo(this) && defltOn);
}

void TTasksForm::NewFileNameCaption()
{
    setWindowTitle(QApplication::applicationName() + " 1.94  - " + tableCaption(kCapTaskPage));
}

void TTasksForm::ValidNameEdit()
{
    // Only a current task has a name to keep.
    taskdb::Dataset& tasks = m_dm.tasks;
    if (!tasks.isOpen() || tasks.isEmpty() || !NameEdit->text().trimmed().isEmpty())
        return;
    if ((tasks.isEditing() || tasks.edit()) && tasks.setValue("Name", kNamePlaceholder))
        NameEdit->refresh();
    else
        widgets::reportRefusal(tasks, this);
}

void TTasksForm::GridEditKeyCheck(int key, DataGrid* source)
{
    if (!widgets::EditKeys(key) || !m_dm.tasks.isOpen() || m_dm.tasks.isEmpty())
        return;
    if (m_dm.tasks.asBool("Solut")) {
        widgets::messageBox(MsgType::Information, Buttons::Ok, widgets::msgText(kMsgClearFirst), 0, this);
        return;
    }
    if (source && source->selectedIndex() > 4)
        widgets::messageBox(MsgType::Information, Buttons::Ok, widgets::msgText(kMsgYellowColumns), 0, this);
}

void TTasksForm::UpdateVolMult()
{
    m_dm.VolMultPow = VolMltUp->position();
    m_dm.VolMult = powerOfTen(m_dm.VolMultPow);
    VolMltEdit->setText(QString::number(m_dm.VolMult));
}

void TTasksForm::RefreshDataTables()
{
    for (taskdb::Dataset* ds : { &m_dm.conts, &m_dm.boxes, &m_dm.tc, &m_dm.tb, &m_dm.solut, &m_dm.distr }) {
        if (ds->isOpen() && !ds->refresh())
            widgets::reportRefusal(*ds, this);
    }
}

void TTasksForm::VolMltUpClick()
{
    widgets::guarded(
        [this] {
            UpdateVolMult();
            RefreshDataTables();
        },
        {}, this);
}

void TTasksForm::ResetFormPlacementFlags()
{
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
    setBase(LftNmb, QColor::fromRgb(QRgb(t.LftNmbColor)));
}

void TTasksForm::NameEditExit()
{
    ValidNameEdit();
    widgets::postIfModified(m_dm.tasks, this);
}

void TTasksForm::DescrEditExit() { widgets::postIfModified(m_dm.tasks, this); }

void TTasksForm::DBCheckDfltMouseUp()
{
    if (!m_dm.TaskSolved && m_dm.tasks.isEditing())
        widgets::postIfModified(m_dm.tasks, this);
}

void TTasksForm::CheckFloorMouseUp()
{
    if (CheckFloor->isChecked())
        CheckLength->setChecked(false);
    m_dm.Settings.CheckFloor = CheckFloor->isChecked();
    m_dm.Settings.CheckLength = CheckLength->isChecked();
}

void TTasksForm::CheckLengthMouseUp()
{
    if (CheckLength->isChecked())
        CheckFloor->setChecked(false);
    m_dm.Settings.CheckFloor = CheckFloor->isChecked();
    m_dm.Settings.CheckLength = CheckLength->isChecked();
}

void TTasksForm::HelpButtonClick() { HelpPopup->popup(HelpButton->mapToGlobal(QPoint(0, 0))); }

void TTasksForm::PlaceWaitForm()
{
    const QPoint origin = BoxesGrid->mapToGlobal(QPoint(0, 0));
    m_wait.adjustSize();
    m_wait.move(origin.x() + BoxesGrid->width() / 2 - m_wait.width() / 2,
        origin.y() + (BoxesGrid->height() * 3) / 4 - m_wait.height() / 2);
}

void TTasksForm::RunButtonClick()
{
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
    // A new row that nothing was typed into is no part of the task: it goes. A typed one is stored, or refused with
    // its field's message, before anything runs.
    ContsGrid->giveUpUntypedRow();
    BoxesGrid->giveUpUntypedRow();
    for (taskdb::Dataset* ds : { &m_dm.tasks, &m_dm.tc, &m_dm.tb, &m_dm.solut }) {
        if (!widgets::postIfModified(*ds, this))
            return;
    }
    if (!m_dm.tasks.isOpen() || m_dm.tasks.isEmpty())
        return;

    if (m_dm.tasks.asBool("Solut")) {
        if (m_ui.warningsOn()
            && widgets::messageBox(
                   MsgType::Confirmation, Buttons::OkCancel, widgets::msgText(kMsgClearSolution), 0, this)
                != Answer::Ok)
            return;
        taskdb::GlueResult result;
        {
            PlaceWaitForm();
            WorkFrame frame(m_ui);
            result = m_glue.ClearTaskSolution();
            if (!m_dm.PostTables())
                result = { false, taskdb::Message::box(MsgType::Error).text(m_dm.lastError()) };
        }
        if (!result.ok)
            m_ui.tell(result.message);
        return;
    }

    auto refuse = [this](int index, const QString& tail = QString()) {
        widgets::messageBox(MsgType::Error, Buttons::Ok, widgets::msgText(index) + tail, 0, this);
    };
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
        m_dm.PostTables();
    }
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
    m_dm.tc.disableControls();
    m_dm.tb.disableControls();
    taskdb::GlueResult result;
    try {
        result = m_glue.LoadTaskPlan();
    } catch (...) {
        m_dm.tc.enableControls();
        m_dm.tb.enableControls();
        throw;
    }
    m_dm.tc.enableControls();
    m_dm.tb.enableControls();
    if (!result.ok)
        m_ui.tell(result.message);
    return result.ok;
}

bool TTasksForm::openSolutionWindow()
{
    if (m_dm.tasks.asInt("TaskID") == m_dm.PlanTaskID)
        return true;
    // A failed rebuild must not leave the page disabled under the hourglass.
    return widgets::busyStep(this, [this] { return UpdatePositTT(); });
}

void TTasksForm::ResultButtonClick()
{
    if (!openSolutionWindow())
        return;
    emit solutionRequested();
}

void TTasksForm::ViewButtonClick()
{
    if (!openSolutionWindow())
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
    if (m_ui.warningsOn()
        && widgets::messageBox(MsgType::Confirmation, Buttons::OkCancel, widgets::msgText(kMsgExit), 0, this)
            != Answer::Ok)
        return;
    close();
}

void TTasksForm::FormResize()
{
    m_gridWidths->PageResized();
    ResetFormPlacementFlags();
}

void TTasksForm::FormShow()
{
    widgets::placeWindow(this, QRect(10, 12, 780, 557));
    lang::SetLanguage(true, m_dm.Language);
    // Until the language tables fill the captions that read them, they are set here as well.
    afterLanguage(m_dm.Language);
    m_events.CalcCustGUI();
    // Solve has the focus at the start, once the task's state has enabled it.
    if (RunButton->isEnabled())
        RunButton->setFocus();
}

void TTasksForm::FormActivate()
{
    // The focus stays with the control that had it before a message box or another window came up: moved to View
    // on every activation, the next key typed into a grid was lost.
    NewFileNameCaption();
}

void TTasksForm::FormDeactivate()
{
    if (m_inDeactivate)
        return;
    m_inDeactivate = true;
    ValidNameEdit();
    widgets::postIfModified(m_dm.tasks, this);
    m_inDeactivate = false;
}

void TTasksForm::FormClose()
{
    emit closingSettings();
    emit closing();
    ValidNameEdit();
    if (!m_dm.PostTables())
        widgets::messageBox(MsgType::Error, Buttons::Ok, m_dm.lastError(), 0, this);
    QString error;
    if (taskdb::saveSettingsAtClose(m_dm, taskdb::workFolder(), &error) == taskdb::CloseSave::Failed)
        widgets::messageBox(
            MsgType::Error, Buttons::Ok, widgets::msgText(kMsgIniWrite) + QLatin1Char('\r') + error, 0, this);
    m_gridWidths->FreeColumnWidthArrays();
    m_dm.TablesActive(false);
}

void TTasksForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
        const bool typing
            = (!key->text().isEmpty() && key->text().at(0).isPrint()) || key->matches(QKeySequence::Paste);
        if (typing && NameEdit->text() == kNamePlaceholder && !NameEdit->hasSelectedText())
            NameEdit->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

void TTasksForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || m_shutdown->closed())
        return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

} // namespace ui
