/*
 * Shows the stored solution of the current task in three read-only grids over the data module's
 * solut, distr and posit datasets, with the selected container's and box kind's values in two
 * framed groups below. Two dataset watchers refill those values whenever solut or distr changes,
 * so moving through the grids needs no other wiring. Each show that the application itself makes
 * runs FormShow, which places the window once, chooses between the gross totals and the fixed
 * check by Customize, and refreshes the values. The widths of the top grid and the positions grid
 * are handled together by GridPairWidths, driven by resizes and language changes. The box kinds'
 * grid is sized on its own by fitDistrGrid.
 */
#include "ui/TSolutForm.h"

#include "lang/Texts.h"
#include "present/Reports.h"
#include "present/SolutionExport.h"
#include "taskdb/DataModule.h"
#include "ui/GridColumnWidths.h"
#include "ui/Recaption.h"
#include "ui/TDistrForm.h"
#include "ui/TTasksForm.h"
#include "ui/WindowParts.h"
#include "widgets/DataControls.h"
#include "widgets/DialogUi.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"
#include "widgets/WindowCommands.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ui {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;
using widgets::GridColumn;

namespace {

    // Help topic number handed to setHelpContext for the whole window.
    constexpr int kHelpContext = 5;
    constexpr int kSolutRowsShown = 3; // rows of the top grid in sight: it grows in width only
    // Indexes into the message table read through msgText; kCapGross indexes the caption table
    // read through CapText.
    constexpr int kMsgPrintSolution = 21, kMsgWriteFiles = 24, kMsgFilesWritten = 25, kMsgFilesError = 26;
    constexpr int kCapGross = 40;
    // Maroon marks the gross columns, the same colour the gross label gets from its style sheet;
    // light grey is the background of the FixCont column.
    const QColor kMaroon(128, 0, 0);
    const QColor kLightGrey(230, 230, 230);

    // Empty text when the dataset is closed or has no rows, so the value labels blank out instead
    // of reading a row that is not there.
    QString fieldText(const taskdb::Dataset& view, const QString& field)
    {
        return view.isOpen() && !view.isEmpty() ? view.asString(field) : QString();
    }

} // namespace

// The order matters: GridPairWidths takes SolutGrid and PositGrid, so buildControls must run
// first, and FormCreate edits the columns that buildControls set.
TSolutForm::TSolutForm(taskdb::TDMForm& dm, TTasksForm& tasks, TDistrForm& picture, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_tasks(tasks)
    , m_picture(picture)
{
    setObjectName("SolutForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    widgets::setHelpContext(this, kHelpContext);
    buildControls();
    m_gridWidths = std::make_unique<GridPairWidths>(*this, *SolutGrid, *PositGrid);
    FormCreate();
    recaption::addWindow(QStringLiteral("TSolutForm"), this);
    // Runs after the caption tables have been applied, so fitTitles measures the new titles; the
    // id is kept for the destructor.
    m_recaptionId = lang::registerRecaption(lang::RecaptionStage::AfterTables, [this](int) { fitTitles(); });
    retranslate(lang::Language());
}

// Without this the registered callback would call fitTitles on a destroyed window at the next
// language change.
TSolutForm::~TSolutForm() { lang::unregisterRecaption(m_recaptionId); }

void TSolutForm::buildControls()
{
    setMinimumSize(650, 470);
    resize(880, 600);
    auto label = [this](const char* name) { return namedChild<QLabel>(this, name); };
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label12 = label("Label12");
    // The headings over the two lower grids take a second line when the page is too narrow for them.
    for (QLabel* heading : { Label3, Label12 })
        heading->setWordWrap(true);
    GrossLabel = label("GrossLabel");
    GrossLabel->setStyleSheet(QStringLiteral("color: #800000"));
    // Hidden until FormShow decides by Customize whether the gross totals or the fixed check is
    // shown.
    GrossLabel->hide();
    // Bound to the FixCont field of the selected solut row; each click is stored by
    // FixDBCheckClick.
    FixDBCheck = new widgets::DbCheckBox(m_dm.solut, QStringLiteral("FixCont"), this);
    FixDBCheck->setObjectName("FixDBCheck");

    SolutGrid = new widgets::DataGrid(m_dm.solut, this);
    SolutGrid->setObjectName("SolutGrid");
    DistrGrid = new widgets::DataGrid(m_dm.distr, this);
    DistrGrid->setObjectName("DistrGrid");
    PositGrid = new widgets::DataGrid(m_dm.posit, this);
    PositGrid->setObjectName("PositGrid");
    std::vector<GridColumn> solutColumns;
    // Parallel arrays, index by index; FormCreate reaches the two gross columns by their positions
    // 11 and 12, so inserting a column here shifts them.
    const char* solutFields[13] = { "Type", "ContNo", "FixCont", "BoxLoad", "VolLoad", "VolEff", "WgtLoad", "WgtEff",
        "CostLoad", "NoseLoad", "TailLoad", "WgtGross", "VolGross" };
    const int solutWidths[13] = { 110, 30, 40, 40, 56, 50, 56, 50, 56, 50, 50, 60, 60 };
    for (int i = 0; i < 13; ++i) {
        GridColumn c;
        c.field = QLatin1String(solutFields[i]);
        c.width = solutWidths[i];
        c.readOnly = true;
        // Column 2 is FixCont, greyed because it is changed through the check box, not in the
        // grid.
        if (i == 2)
            c.background = kLightGrey;
        // VolEff and WgtEff show as percentages; CostLoad at index 8 as a cost.
        if (i == 5 || i == 7)
            c.format = [](const QVariant& v) { return present::displayPercent(v.toDouble()); };
        if (i == 8)
            c.format = [](const QVariant& v) { return present::displayCost(v.toDouble()); };
        // WgtGross and VolGross start hidden; FormCreate shows them for some Customize values.
        if (i >= 11) {
            c.foreground = kMaroon;
            c.visible = false;
        }
        solutColumns.push_back(c);
    }
    SolutGrid->setColumns(solutColumns);
    std::vector<GridColumn> distrColumns;
    const char* distrFields[5] = { "Kind", "Placed", "VolSum", "WgtSum", "Mark" };
    const int distrWidths[5] = { 90, 36, 56, 50, 40 };
    for (int i = 0; i < 5; ++i) {
        GridColumn c;
        c.field = QLatin1String(distrFields[i]);
        c.width = distrWidths[i];
        c.readOnly = true;
        if (i == 4)
            c.alignment = Qt::AlignRight;
        distrColumns.push_back(c);
    }
    DistrGrid->setColumns(distrColumns);
    // Every column of the box kinds in sight (as wide as their names and figures are): the grid keeps that
    // width when the page grows. The positions' columns follow the width left to them.
    connect(DistrGrid, &widgets::DataGrid::columnsFitted, this, [this] {
        // FormResize runs only when the width really changed, so a fit that changes nothing causes
        // no second relayout.
        if (fitDistrGrid())
            FormResize();
    });
    std::vector<GridColumn> positColumns;
    const char* positFields[9] = { "Kind", "BoxNo", "PosX", "PosY", "PosZ", "PosLh", "PosWh", "PosHh", "LoadNo" };
    for (int i = 0; i < 9; ++i) {
        GridColumn c;
        c.field = QLatin1String(positFields[i]);
        // Kind is 110 wide; the eight coordinate and size columns are 46 each.
        c.width = i == 0 ? 110 : 46;
        c.readOnly = true;
        positColumns.push_back(c);
    }
    PositGrid->setColumns(positColumns);
    // FixCont is edited only through FixDBCheck, so every grid is read-only.
    for (widgets::DataGrid* g : { SolutGrid, DistrGrid, PositGrid })
        g->setGridReadOnly(true);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    Label4 = label("Label4");
    Label5 = label("Label5");
    Label7 = label("Label7");
    VolLabel1 = label("VolLabel1");
    Label8 = label("Label8");
    Label9 = label("Label9");
    Label11 = label("Label11");
    VolLabel2 = label("VolLabel2");
    // Framed value labels 90 wide at least; the minimum height taken from the size hint keeps an
    // empty label from collapsing.
    auto value = [this](const char* name) {
        auto* l = namedChild<QLabel>(this, name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(90);
        l->setMinimumHeight(l->sizeHint().height());
        return l;
    };
    TypeText = value("TypeText");
    LoadWtText = value("LoadWtText");
    ContVolumeText = value("ContVolumeText");
    ContLHWText = value("ContLHWText");
    KindText = value("KindText");
    WeightText = value("WeightText");
    BoxVolumeText = value("BoxVolumeText");
    BoxLHWText = value("BoxLHWText");
    // Compact rows, so that both groups show every value at full height at the page's minimum size.
    auto fillGroup = [](QGroupBox* box, std::initializer_list<std::pair<QLabel*, QLabel*>> rows) {
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(6, 2, 6, 4);
        grid->setVerticalSpacing(1);
        // The value column takes all the width the group gains.
        grid->setColumnStretch(1, 1);
        int r = 0;
        for (auto [caption, text] : rows) {
            grid->addWidget(caption, r, 0);
            grid->addWidget(text, r, 1);
            ++r;
        }
    };
    fillGroup(GroupBox1,
        { { Label4, TypeText }, { Label5, LoadWtText }, { VolLabel1, ContVolumeText }, { Label7, ContLHWText } });
    fillGroup(GroupBox2,
        { { Label8, KindText }, { Label9, WeightText }, { VolLabel2, BoxVolumeText }, { Label11, BoxLHWText } });

    auto button = [this](const char* name) { return plainButton(this, name); };
    ChartButton = button("ChartButton");
    PrintButton = button("PrintButton");
    FileButton = button("FileButton");
    CloseButton = button("CloseButton");

    // The loaded containers along the top grow in width only; the positions grow both ways; the box kinds
    // keep to the right edge and grow in height; the selection's values and the buttons keep to the
    // bottom-right corner.
    auto* top = new QHBoxLayout;
    top->addWidget(Label2);
    top->addStretch();
    top->addWidget(GrossLabel);
    top->addWidget(FixDBCheck);
    // Exactly three rows tall, so the top grid takes no extra height.
    SolutGrid->setFixedHeight(SolutGrid->heightForRows(kSolutRowsShown));
    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(Label12);
    left->addWidget(PositGrid, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(Label3);
    right->addWidget(DistrGrid, 1);
    right->addSpacing(2);
    right->addWidget(GroupBox1);
    right->addWidget(GroupBox2);
    // Stretch 1 on the left and none on the right: the positions take the width the page gains.
    middle->addLayout(left, 1);
    middle->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    for (QPushButton* b : { ChartButton, PrintButton, FileButton, CloseButton })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(SolutGrid);
    // The middle band takes all the height the page gains.
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // Any change of either dataset, a move of the selection included, refills the eight value
    // labels.
    auto* solutWatch = new widgets::DatasetWatcher(m_dm.solut, this);
    auto* distrWatch = new widgets::DatasetWatcher(m_dm.distr, this);
    connect(solutWatch, &widgets::DatasetWatcher::changed, this, &TSolutForm::refreshSelection);
    connect(distrWatch, &widgets::DatasetWatcher::changed, this, &TSolutForm::refreshSelection);

    connect(ChartButton, &QPushButton::clicked, this, &TSolutForm::ChartButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TSolutForm::PrintButtonClick);
    connect(FileButton, &QPushButton::clicked, this, &TSolutForm::FileButtonClick);
    // Accept ends the exec that ShowModal started.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Clicked follows every change of the check state by the user, by mouse and by the space bar alike.
    connect(FixDBCheck, &QAbstractButton::clicked, this, &TSolutForm::FixDBCheckClick);
}

// Example: at page width 880 the room is 880*2/3-18 = 568; columns needing 400 give 400. At width
// 250 the room is 148, raised to 200. An unchanged width returns false so no relayout runs.
bool TSolutForm::fitDistrGrid()
{
    // As wide as its columns, but the positions keep a third of the page.
    const int room = std::max(width() * 2 / 3 - 18, 200);
    const int wanted = std::min(DistrGrid->widthForColumns(), room);
    if (wanted == DistrGrid->minimumWidth())
        return false;
    DistrGrid->setMinimumWidth(wanted);
    // The positions beside it take the width it leaves at once, so that their columns are sized for that width.
    layout()->activate();
    return true;
}

// The upper group follows the selected container in solut, the lower group the selected box kind
// in distr.
void TSolutForm::refreshSelection()
{
    TypeText->setText(fieldText(m_dm.solut, "Type"));
    LoadWtText->setText(fieldText(m_dm.solut, "LoadWt"));
    ContVolumeText->setText(fieldText(m_dm.solut, "Volume"));
    ContLHWText->setText(fieldText(m_dm.solut, "LHW"));
    KindText->setText(fieldText(m_dm.distr, "Kind"));
    WeightText->setText(fieldText(m_dm.distr, "Weight"));
    BoxVolumeText->setText(fieldText(m_dm.distr, "Volume"));
    BoxLHWText->setText(fieldText(m_dm.distr, "LHW"));
}

// Customize 1, 2 or 3 shows WgtGross; only 2 or 3 show VolGross too. Example: Customize 1 shows
// the gross weight column alone.
void TSolutForm::FormCreate()
{
    std::vector<GridColumn> columns = SolutGrid->columns();
    columns[11].visible = m_dm.Customize >= 1 && m_dm.Customize <= 3;
    columns[12].visible = m_dm.Customize == 2 || m_dm.Customize == 3;
    SolutGrid->setColumns(columns);
}

// Stores the solut row only if the click modified it.
void TSolutForm::FixDBCheckClick() { widgets::postIfModified(m_dm.solut, this); }

void TSolutForm::FormShow()
{
    // First show only: the bottom-right corner of the available screen, 4 pixels in from the right
    // and 30 up from the bottom, clamped so the window never starts off the top or left edge.
    if (m_dm.FirstShowSolut) {
        const QRect screen = (this->screen() ? this->screen() : QApplication::primaryScreen())->availableGeometry();
        const QRect frame = frameGeometry();
        move(std::max(4, screen.right() + 1 - frame.width() - 4),
            std::max(0, screen.bottom() + 1 - frame.height() - 30));
        m_dm.FirstShowSolut = false;
    }
    // Customize 2 or 3 shows the gross sums in place of the fixed check.
    if (m_dm.Customize == 2 || m_dm.Customize == 3) {
        GrossLabel->show();
        FixDBCheck->hide();
        // 64-bit sums over every container row; an empty dataset skips the loop and shows 0 / 0.
        // Example: gross weights 100 and 250 with volumes 3 and 4 read "350 / 7" after the
        // caption.
        qint64 weight = 0, volume = 0;
        taskdb::Dataset& solut = m_dm.solut;
        {
            widgets::FrozenView frozen(solut);
            solut.first();
            while (!solut.isEmpty() && !solut.eof()) {
                weight += solut.asInt("WgtGross");
                volume += solut.asInt("VolGross");
                // Stops at the last row as well as when a step forward fails, so the walk always
                // ends.
                if (!solut.next())
                    break;
            }
            // The walk leaves the cursor on the first container, whose values refreshSelection
            // then shows.
            solut.first();
        }
        GrossLabel->setText(
            lang::CapText(kCapGross) + QString::number(weight) + QStringLiteral(" / ") + QString::number(volume));
    } else {
        GrossLabel->hide();
        FixDBCheck->show();
    }
    refreshSelection();
    // Chart has the focus each time the page opens.
    ChartButton->setFocus();
}

void TSolutForm::FormResize() { m_gridWidths->PageResized(); }

void TSolutForm::ChartButtonClick()
{
    // The loaded plan belongs to PlanTaskID; only a different current task needs the rebuild.
    if (m_dm.tasks.asInt("TaskID") != m_dm.PlanTaskID) {
        // A failed rebuild must not leave the page disabled under the hourglass, nor show another task's plan.
        if (!widgets::busyStep(this, [this] { return m_tasks.UpdatePositTT(); }))
            return;
    }
    m_picture.ShowModal();
    // Back from the picture, the focus moves to Close.
    CloseButton->setFocus();
}

void TSolutForm::PrintButtonClick()
{
    widgets::PrintCommand command;
    command.confirmMessage = kMsgPrintSolution;
    command.pdfFileName = QStringLiteral("solution.pdf");
    // Tests can put their own dialog in printerDialog; it is copied into each command.
    command.dialog = printerDialog;
    command.print = [this](QPrinter& printer, QString* error) {
        // These guards live only for the report's run and are released, in reverse order, when the
        // lambda returns.
        widgets::FrozenView solutFrozen(m_dm.solut);
        widgets::FrozenView positFrozen(m_dm.posit);
        widgets::ReturnToRow solutBack(m_dm.solut);
        widgets::ReturnToRow positBack(m_dm.posit);
        return present::printSolutionReport(m_dm, printer, error);
    };
    // The warnings switch and NoPrinter flag are passed in for runPrintCommand to act on.
    widgets::runPrintCommand(this, m_dm.NoPrinter, widgets::userSwitches().warnings, command);
}

void TSolutForm::FileButtonClick()
{
    // The confirmation is asked only while warnings are switched on; anything but Ok cancels.
    if (widgets::userSwitches().warnings
        && widgets::messageBox(MsgType::Confirmation, Buttons::OkCancel, widgets::msgText(kMsgWriteFiles), 0, this)
            != Answer::Ok)
        return;
    present::ExportResult result;
    // The lambda always returns true; the outcome is read from result after busyStep returns.
    widgets::busyStep(this, [this, &result] {
        widgets::FrozenView distrFrozen(m_dm.distr);
        widgets::FrozenView positFrozen(m_dm.posit);
        result = present::exportSolution(m_dm);
        return true;
    });
    if (result.ok) {
        QString text = widgets::msgText(kMsgFilesWritten);
        // Each written file on its own line, with native separators.
        for (const QString& path : result.paths)
            text += QStringLiteral("\r ") + QDir::toNativeSeparators(path);
        widgets::messageBox(MsgType::Information, Buttons::Ok, text, 0, this);
    } else {
        QString text = widgets::msgText(kMsgFilesError);
        // The error detail is added only when exportSolution gave one.
        if (!result.error.isEmpty())
            text += QStringLiteral("\r") + result.error;
        widgets::messageBox(MsgType::Warning, Buttons::Ok, text, 0, this);
    }
}

void TSolutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from an icon; only
    // shows made by the application rerun FormShow.
    if (!event->spontaneous())
        widgets::guarded([this] { FormShow(); }, {}, this);
}

void TSolutForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The box kinds' width is settled first, so PageResized shares out the width that is really
    // left.
    fitDistrGrid();
    FormResize();
}

void TSolutForm::retranslate(int language)
{
    // Captions first, so fitTitles measures the new texts.
    recaption::apply(QStringLiteral("TSolutForm"), this, language);
    fitTitles();
}

void TSolutForm::fitTitles()
{
    // The columns make room for the titles of the language shown, the saved widths with them.
    m_gridWidths->FitTitles();
    // The box kinds' grid is not one of the pair GridPairWidths handles, so it is widened here on
    // its own.
    WidenColumnsToTitles(*DistrGrid);
}

} // namespace ui
