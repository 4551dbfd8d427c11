#include "TaskPageFixture.h"

#include "taskdb/SolverGlue.h"
#include "ui/TOptForm.h"
#include "ui/TSolutForm.h"
#include "widgets/DataControls.h"
#include "widgets/HelpFilter.h"
#include "widgets/MessageBox.h"
#include "widgets/TWaitForm.h"
#include "widgets/UpDown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;
using widgets::DbNavigator;

// A message as the box shows it: its line breaks are new lines.
QString msgText(int index) { return widgets::msgText(index).replace('\r', '\n'); }

namespace {

// Counts how often a window was shown.
class ShowCounter : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

struct RefusalCase {
    const char* name;
    int avail; // -1: no container row
    int total; // -1: no box row
    QString rawUpdate; // stored behind the rules' back
    int message;
    QString tail;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SolveRefusal : public TaskPageTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(SolveRefusal, OneErrorBoxAndNothingChanges)
{
    const RefusalCase& c = GetParam();
    const int type = addContainer("C20", 1200, 240, 240);
    const int kind = addBox("K1", 100, 100, 100, 10);
    addTask("limits");
    if (c.avail >= 0)
        addTaskContainer(type, c.avail);
    if (c.total >= 0)
        addTaskBox(kind, c.total);
    if (!c.rawUpdate.isEmpty())
        storeRaw(c.rawUpdate);
    dm->tasks.refresh();
    ShowCounter counter;
    program->waitForm().installEventFilter(&counter);
    script->take();

    form->RunButtonClick();

    const auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, MsgType::Error);
    EXPECT_EQ(shown[0].buttons, Buttons::Ok);
    EXPECT_EQ(shown[0].text, msgText(c.message) + c.tail);
    EXPECT_FALSE(solved());
    EXPECT_EQ(counter.shows, 0);
    EXPECT_TRUE(form->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(InTheirOrder, SolveRefusal,
    ::testing::Values(RefusalCase { "ThirteenContainers", 13, 5, {}, 38, "12" },
        RefusalCase { "ThousandAndOneBoxes", 2, 1001, {}, 39, "1000" },
        RefusalCase { "ContainerLimitBeforeBoxLimit", 13, 1001, {}, 38, "12" },
        RefusalCase { "NoRowsAtAll", -1, -1, {}, 42, {} }, RefusalCase { "NoBoxRows", 2, -1, {}, 43, {} },
        RefusalCase { "NoContainerRowsButBoxes", -1, 5, {}, 42, {} },
        RefusalCase { "NoContainerAvailable", 2, 5, "UPDATE tc SET Avail = 0", 42, {} },
        RefusalCase { "NoBoxToPack", 2, 5, "UPDATE tb SET Total = NULL", 43, {} }),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST_F(TaskPageTest, SolveThenClearWithAndWithoutTheWarning)
{
    makeTask();
    EXPECT_EQ(form->TotNmb->text(), "30");
    EXPECT_EQ(form->LftNmb->text(), "30");
    EXPECT_EQ(form->AvlNmb->text(), "2");
    EXPECT_EQ(form->UsdNmb->text(), "0");
    EXPECT_EQ(form->EffVol->text(), "...");
    script->take();

    form->RunButtonClick();
    EXPECT_TRUE(script->empty()) << script->shown()[0].text.toStdString();
    ASSERT_TRUE(solved());
    EXPECT_EQ(form->UsdNmb->text(), "1");
    EXPECT_EQ(form->LftNmb->text(), "0");
    EXPECT_NE(form->EffVol->text(), "...");
    EXPECT_EQ(form->RunButton->text(), lang::CapText(63));
    EXPECT_EQ(form->RunButton->toolTip(), lang::HintText(21));
    EXPECT_TRUE(form->ViewButton->isEnabled());
    EXPECT_FALSE(program->waitForm().isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Warnings on: Cancel keeps the solution.
    script->answer(Answer::Cancel);
    form->RunButtonClick();
    auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, msgText(34));
    EXPECT_EQ(shown[0].buttons, Buttons::OkCancel);
    EXPECT_TRUE(solved());
    script->answer(Answer::Ok);
    form->RunButtonClick();
    EXPECT_FALSE(solved());
    EXPECT_EQ(form->UsdNmb->text(), "0");
    EXPECT_EQ(form->LftNmb->text(), "30");
    EXPECT_EQ(form->EffVol->text(), "...");
    EXPECT_EQ(form->RunButton->text(), lang::CapText(64));
    EXPECT_FALSE(form->ViewButton->isEnabled());

    // Warnings off: the clear asks nothing.
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    script->take();
    widgets::userSwitches().warnings = false;
    form->RunButtonClick();
    EXPECT_TRUE(script->empty());
    EXPECT_FALSE(solved());
}

TEST_F(TaskPageTest, TwelveContainersAndAThousandBoxesPassTheChecks)
{
    const int type = addContainer("C20", 1200, 240, 240);
    const int kind = addBox("K1", 10, 10, 10, 1);
    addTask("edge");
    addTaskContainer(type, 12);
    addTaskBox(kind, 1000);
    int runs = 0;
    program->glue().setSolverRun([&runs](taskdb::RunInput&) {
        ++runs;
        return taskdb::RunOutcome {};
    });
    script->take();
    form->RunButtonClick();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(script->empty());
}

TEST_F(TaskPageTest, DuringARunOnlyTheProgressWindowIsEnabled)
{
    makeTask();
    form->show();
    QWidget settingsWindow; // stands for a modeless window such as the settings
    settingsWindow.show();
    bool checked = false;
    program->glue().setSolverRun([&](taskdb::RunInput& in) {
        EXPECT_FALSE(form->isEnabled());
        EXPECT_FALSE(settingsWindow.isEnabled());
        EXPECT_TRUE(program->waitForm().isEnabled());
        EXPECT_TRUE(program->waitForm().isVisible());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        checked = true;
        return taskdb::defaultSolverRun()(in);
    });
    form->RunButtonClick();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(solved());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(settingsWindow.isEnabled());
    EXPECT_FALSE(program->waitForm().isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TaskPageTest, AFailingRunIsReportedAndThePageComesBack)
{
    makeTask();
    program->glue().setSolverRun(
        [](taskdb::RunInput&) -> taskdb::RunOutcome { throw std::runtime_error("out of memory"); });
    script->take();
    form->RunButtonClick();
    const auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, MsgType::Error);
    EXPECT_TRUE(shown[0].text.contains("out of memory"));
    EXPECT_FALSE(solved());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(program->waitForm().isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dm->database().connection().scalar("SELECT count(*) FROM solut").toInt(), 0);
}

TEST_F(TaskPageTest, ControlStatesFollowTheTask)
{
    std::vector<QWidget*> dependent { form->ContsGrid, form->BoxesGrid, form->ContsNavigator, form->BoxesNavigator,
        form->ContsButton, form->BoxesButton, form->RunButton, form->PrintButton, form->CheckFloor, form->CheckLength,
        form->DBCheckDflt };
    // No task.
    for (QWidget* w : dependent)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->ResultButton->isEnabled());
    EXPECT_TRUE(form->NameEdit->isEnabled());
    EXPECT_TRUE(form->TasksNavigator->isEnabled());
    EXPECT_EQ(form->DescrEdit->palette().color(QPalette::Base), QColor(0xF2, 0xF2, 0xF2));
    form->ValidNameEdit(); // no task: nothing to name
    EXPECT_TRUE(dm->tasks.isEmpty());

    // Unsolved.
    makeTask();
    for (QWidget* w : dependent)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->ViewButton->isEnabled());
    EXPECT_FALSE(form->ResultButton->isEnabled());
    EXPECT_EQ(form->RunButton->text(), lang::CapText(64));
    EXPECT_EQ(form->RunButton->toolTip(), lang::HintText(22));
    EXPECT_FALSE(form->ContsNavigator->browseOnly());
    EXPECT_FALSE(form->BoxesGrid->gridReadOnly());
    EXPECT_NE(form->DescrEdit->palette().color(QPalette::Base), QColor(0xF2, 0xF2, 0xF2));
    // Common turn rules off: the three rule boxes are off too; on, they follow at once.
    EXPECT_FALSE(dm->tasks.asBool("DefltOn"));
    EXPECT_FALSE(form->DBCheckSide->isEnabled());
    form->show();
    QTest::mouseClick(form->DBCheckDflt, Qt::LeftButton);
    EXPECT_FALSE(dm->tasks.isEditing());
    EXPECT_TRUE(dm->tasks.asBool("DefltOn"));
    EXPECT_TRUE(form->DBCheckSide->isEnabled());
    EXPECT_TRUE(form->DBCheckTurn->isEnabled());

    // Solved.
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    EXPECT_EQ(form->RunButton->text(), lang::CapText(63));
    EXPECT_TRUE(form->ContsNavigator->browseOnly());
    EXPECT_TRUE(form->BoxesNavigator->browseOnly());
    EXPECT_TRUE(form->ContsGrid->gridReadOnly());
    EXPECT_TRUE(form->DBCheckDflt->boxReadOnly());
    EXPECT_TRUE(form->ResultButton->isEnabled());
    EXPECT_TRUE(form->ViewButton->isEnabled());
}

TEST_F(TaskPageTest, SameFloorAndSameLengthExcludeEachOther)
{
    makeTask();
    form->show();
    form->CheckFloor->click();
    EXPECT_TRUE(form->CheckFloor->isChecked());
    form->CheckLength->click();
    EXPECT_TRUE(form->CheckLength->isChecked());
    EXPECT_FALSE(form->CheckFloor->isChecked());
    EXPECT_TRUE(dm->Settings.CheckLength);
    EXPECT_FALSE(dm->Settings.CheckFloor);
    form->CheckFloor->click();
    EXPECT_FALSE(form->CheckLength->isChecked());
    form->CheckFloor->click(); // unchecking leaves the other as it is
    EXPECT_FALSE(form->CheckFloor->isChecked());
    EXPECT_FALSE(form->CheckLength->isChecked());
    EXPECT_FALSE(dm->Settings.CheckFloor);
}

TEST_F(TaskPageTest, GridKeysExplainWhatCannotBeEdited)
{
    makeTask();
    form->show();
    script->take();
    widgets::DataGrid* grid = form->BoxesGrid;
    grid->setFocus();
    grid->setSelectedIndex(5); // Mark, a library column
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_EQ(texts(), std::vector<QString> { msgText(52) });
    for (Qt::Key key : { Qt::Key_Left, Qt::Key_Tab, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Escape, Qt::Key_F1 }) {
        grid->setSelectedIndex(5);
        QTest::keyClick(grid, key);
    }
    EXPECT_TRUE(script->empty());
    grid->setSelectedIndex(1); // Cost, the row's own
    form->GridEditKeyCheck(Qt::Key_5, grid);
    EXPECT_TRUE(script->empty());

    form->RunButtonClick();
    ASSERT_TRUE(solved());
    script->take();
    grid->setSelectedIndex(3);
    QTest::keyClick(grid, Qt::Key_7);
    EXPECT_EQ(texts(), std::vector<QString> { msgText(51) });
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_F1);
    EXPECT_TRUE(script->empty());
    // Entering a turn-rule box of a solved task says the same.
    form->GridEditKeyCheck(Qt::Key_Return, nullptr);
    EXPECT_EQ(texts(), std::vector<QString> { msgText(51) });
}

TEST_F(TaskPageTest, TheVolumeMultiplierDividesEveryShownVolume)
{
    makeTask();
    auto press = [this](bool up, int times) {
        for (int i = 0; i < times; ++i)
            (up ? form->VolMltUp->upButton() : form->VolMltUp->downButton())->click();
    };
    press(false, 10);
    EXPECT_EQ(form->VolMltEdit->text(), "1");
    EXPECT_EQ(dm->VolMultPow, 0);
    dm->conts.first();
    EXPECT_EQ(dm->conts.asInt("Volume"), 1200 * 240 * 240);
    EXPECT_EQ(form->AvlVol->text(), QString::number(2 * 1200 * 240 * 240));
    press(true, 10);
    EXPECT_EQ(form->VolMltEdit->text(), "1000000");
    EXPECT_EQ(dm->VolMult, 1000000);
    EXPECT_EQ(dm->conts.asInt("Volume"), 69);
    EXPECT_EQ(dm->tc.asInt("Volume"), 69);
    EXPECT_EQ(form->AvlVol->text(), "138");
}

TEST_F(TaskPageTest, DeletingATaskAsksAndTakesItsSolutionAlong)
{
    const int id = makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    script->take();
    script->answer(Answer::Cancel);
    form->TasksNavigator->click(DbNavigator::Delete);
    EXPECT_EQ(texts(), std::vector<QString> { "Delete record?" });
    EXPECT_EQ(dm->tasks.recordCount(), 1);
    form->TasksNavigator->click(DbNavigator::Delete);
    EXPECT_TRUE(dm->tasks.isEmpty());
    auto& db = dm->database().connection();
    for (const char* table : { "tc", "tb", "solut", "distr", "posit" })
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE TaskID = ?").arg(table), { id }).toInt(), 0)
            << table;
    EXPECT_FALSE(form->RunButton->isEnabled());
}

TEST_F(TaskPageTest, ABlankTaskNameBecomesQuestionMarks)
{
    makeTask();
    ASSERT_TRUE(dm->tasks.edit());
    dm->tasks.setValue("Name", "  ");
    form->NameEdit->refresh();
    form->ValidNameEdit();
    ASSERT_TRUE(dm->tasks.post());
    EXPECT_EQ(dm->tasks.asString("Name"), "???");
}

// The furniture shipment with names of the fields' full 25 characters, opened for the first time in each language:
// the page comes up wide enough to show every column of both grids side by side, as far as the screen lets it.
class FirstShowWidth : public TaskPageTest, public ::testing::WithParamInterface<int> { };

TEST_P(FirstShowWidth, ThePageOpensShowingEveryColumn)
{
    const int dry = addContainer("20' dry", 5898, 2352, 2393, 28200);
    const int cube = addContainer("40' high cube", 12032, 2352, 2698, 26500);
    const int named = addContainer("Dry van 20ft Lyon-Basel 1", 5898, 2352, 2393, 28200);
    addTask("Furniture shipment");
    for (int type : { dry, cube, named })
        addTaskContainer(type, 4);
    const struct {
        const char* kind;
        int length, width, height, weight, total;
    } kinds[] = { { "Sofa 3-seat", 2000, 900, 800, 95, 6 }, { "Refrigerator", 700, 680, 1850, 85, 8 },
        { "Dining chair 2-pack", 900, 550, 600, 16, 40 }, { "Bed frame flatpack", 2000, 450, 150, 55, 16 },
        { "Carton box extra large 25", 1200, 800, 800, 35, 12 } };
    for (const auto& k : kinds)
        addTaskBox(addBox(k.kind, k.length, k.width, k.height, k.weight), k.total);
    dm->Language = GetParam();

    form->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    const QRect room = form->screen()->availableGeometry();
    EXPECT_LE(form->frameGeometry().right(), room.right());
    for (const widgets::DataGrid* grid : { form->ContsGrid, form->BoxesGrid }) {
        if (grid->horizontalHeader()->length() <= grid->viewport()->width())
            continue;
        // Columns out of sight only where the screen's edge stops the page.
        EXPECT_EQ(form->frameGeometry().right(), room.right())
            << grid->objectName().toStdString() << ": " << grid->horizontalHeader()->length() << " wide in "
            << grid->viewport()->width() << ", the page " << form->width() << " wide";
    }
    form->hide();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, FirstShowWidth,
    ::testing::Values(lang::English, lang::French, lang::Italian, lang::Spanish),
    [](const ::testing::TestParamInfo<int>& p) {
        return std::string(p.param == lang::French ? "French"
                : p.param == lang::Italian         ? "Italian"
                : p.param == lang::Spanish         ? "Spanish"
                                                   : "English");
    });

TEST_F(TaskPageTest, TheTaskReportGoesToAPdfWithTheTaskAndItsRows)
{
    makeTask("Spring order");
    const QString pdf = m_temp.filePath("task.pdf");
    int dialogs = 0;
    form->printerDialog = [&](QPrinter& printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    script->take();
    script->answer(Answer::Cancel);
    form->PrintButtonClick();
    EXPECT_EQ(texts(), std::vector<QString> { msgText(47) });
    EXPECT_EQ(dialogs, 0);
    dm->tb.last();
    const int row = dm->tb.recNo();
    form->PrintButtonClick();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dm->tb.recNo(), row);
    EXPECT_TRUE(form->isEnabled());
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start(KELVARO_PDFTOTEXT, { "-layout", pdf, "-" });
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : { "Spring order", "C20", "K1", "K2" })
        EXPECT_TRUE(content.contains(expected)) << expected << "\n" << content.toStdString();

    // Warnings off: straight to the dialog; a cancelled dialog prints nothing.
    widgets::userSwitches().warnings = false;
    QFile::remove(pdf);
    form->printerDialog = [&](QPrinter&) { return false; };
    script->take();
    form->PrintButtonClick();
    EXPECT_TRUE(script->empty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TaskPageTest, TheSettingsFileKeepsTheStackingSwitchAndTheTaskAtClose)
{
    const int id = makeTask();
    form->show();
    form->CheckLength->click();
    form->close();
    taskdb::ProgramSettings read;
    ASSERT_EQ(taskdb::LoadIni(taskdb::workFolder(), read).status, taskdb::IniReadStatus::Ok);
    EXPECT_TRUE(read.CheckLength);
    EXPECT_EQ(read.SavedTaskID, id);
    EXPECT_FALSE(dm->tasks.isOpen());
}

TEST_F(TaskPageTest, ExitAsksOnlyWhileWarningsAreOn)
{
    form->show();
    script->answer(Answer::Cancel);
    form->ExitButtonClick();
    EXPECT_EQ(texts(), std::vector<QString> { msgText(48) });
    EXPECT_TRUE(form->isVisible());
    widgets::userSwitches().warnings = false;
    form->ExitButtonClick();
    EXPECT_TRUE(script->empty());
    EXPECT_FALSE(form->isVisible());
}

} // namespace

namespace {

TEST_F(TaskPageTest, ALanguageFromTheMenuRecaptionsThePage)
{
    makeTask();
    form->show();
    form->FrenchPop->trigger();
    EXPECT_EQ(dm->Language, lang::French);
    EXPECT_TRUE(form->FrenchPop->isChecked());
    EXPECT_EQ(form->Label1->text(), QString::fromUtf8("TÂCHE EN COURS"));
    EXPECT_EQ(form->RunButton->text(), lang::CapText(64));
    EXPECT_NE(lang::CapText(64), "So&lve");
    EXPECT_EQ(form->windowTitle(), "Kelvaro 1.94  - " + lang::CapText(59));
    EXPECT_EQ(form->ContsGrid->columns()[3].title, "Dispo");
    EXPECT_EQ(program->waitForm().WaitLab->text(), "   Veuillez patienter");
    form->ResetPop->trigger();
    EXPECT_EQ(dm->Language, lang::English);
    EXPECT_EQ(form->RunButton->text(), "So&lve");
    EXPECT_EQ(form->DBCheckTurn->text(), "Horiz.TurnOn");
    EXPECT_TRUE(form->EnglishPop->isChecked());
}

TEST_F(TaskPageTest, F1AsksForThePagesHelpContexts)
{
    makeTask();
    form->show();
    // The contexts as they leave the task page, before the help viewer turns them into pages.
    std::vector<int> asked;
    widgets::setHelpHandler([&asked](int context) { asked.push_back(context); });
    for (QWidget* w : std::initializer_list<QWidget*> { form->BoxesGrid, form->NameEdit, form->CheckFloor }) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
    }
    EXPECT_EQ(asked, (std::vector<int> { 3, 2, 3 }));
    EXPECT_TRUE(script->empty());
    asked.clear();
    form->HelpPop->trigger();
    EXPECT_EQ(asked, (std::vector<int> { 1 }));
}

TEST_F(TaskPageTest, TheExchangeLabelNamesTheActiveDatabase)
{
    EXPECT_FALSE(form->ExchLabel->isVisibleTo(form));
    dm->CurrDB = 1;
    form->ShowActiveDatabase();
    EXPECT_TRUE(form->ExchLabel->isVisibleTo(form));
    EXPECT_EQ(form->ExchLabel->text(), lang::CapText(35));
    dm->CurrDB = 0;
    form->ShowActiveDatabase();
    EXPECT_FALSE(form->ExchLabel->isVisibleTo(form));
}

} // namespace

namespace {

TEST_F(TaskPageTest, TheSettingsWindowOpensBesideThePageAndClosesWithIt)
{
    makeTask();
    form->show();
    form->OptButton->click();
    ui::TOptForm* settings = program->optForm();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(settings->isModal());
    form->OptButton->click(); // up already: brought to the front, still one window
    EXPECT_TRUE(settings->isVisible());
    form->close();
    EXPECT_FALSE(settings->isVisible());
}

} // namespace

namespace {

TEST_F(TaskPageTest, AFailedPlanRebuildLeavesThePageUsable)
{
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    int opened = 0;
    // Counted here in place of the modal solution page, which would wait for a user.
    QObject::disconnect(form, &ui::TTasksForm::solutionRequested, nullptr, nullptr);
    QObject::connect(form, &ui::TTasksForm::solutionRequested, [&opened] { ++opened; });
    // The plan held is another task's, and this task's rows no longer fit the solver.
    dm->PlanTaskID = 0;
    storeRaw("UPDATE tc SET Avail = 20");
    script->take();
    form->ResultButtonClick();
    EXPECT_EQ(script->take().size(), 1u);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    storeRaw("UPDATE tc SET Avail = 2");
    // The solution page opens modally: closed again as soon as it runs.
    QTimer::singleShot(0, program->solutForm(), [this] { program->solutForm()->reject(); });
    form->ResultButtonClick();
    EXPECT_TRUE(script->empty());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dm->PlanTaskID, dm->tasks.asInt("TaskID"));
}

} // namespace

namespace {

TEST_F(TaskPageTest, TheTypeDropDownListsTheLibraryAndWritesTheKey)
{
    makeTask();
    const int other = addContainer("C40", 1200, 240, 260);
    widgets::DataGrid* grid = form->ContsGrid;
    const QModelIndex type = grid->model()->index(0, grid->gridModel()->columnOf("Type"));
    std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), {}, type));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->maxVisibleItems(), 12);
    script->take();
    ASSERT_TRUE(grid->model()->setData(type, other));
    ASSERT_TRUE(dm->tc.post());
    EXPECT_EQ(dm->tc.asInt("TypeID"), other);
    EXPECT_EQ(dm->tc.asString("Type"), "C40");
    // A second row of the same type is refused by the table rules, with their message.
    const int first = addContainer("C10", 600, 240, 240);
    addTaskContainer(first, 1);
    const QModelIndex secondType = grid->model()->index(dm->tc.recNo(), grid->gridModel()->columnOf("Type"));
    EXPECT_FALSE(grid->model()->setData(secondType, other));
    EXPECT_EQ(texts(), std::vector<QString> { msgText(82) });
    dm->tc.cancel();
}

} // namespace

namespace {

// Volumes of large containers in small units run to eleven digits; the totals must show every one of them.
TEST_F(TaskPageTest, TotalsShowEveryDigitOfALargeVolume)
{
    form->show();
    const int big = addContainer("Hall", 32000, 32000, 32000, 2000000000);
    addTask("Large");
    addTaskContainer(big, 12);
    for (QLineEdit* edit : { form->AvlVol, form->AvlWgt }) {
        ASSERT_GE(edit->text().size(), 10) << edit->objectName().toStdString();
        const int room = edit->contentsRect().width();
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), room)
            << edit->objectName().toStdString() << " " << edit->text().toStdString();
    }
}

} // namespace

namespace {

// A new task's name is the placeholder "???" until the user types one: what is typed takes its place, however
// the user came into the edit; a name of the user's own is typed into as any text is.
TEST_F(TaskPageTest, TypingANewTasksNameReplacesThePlaceholder)
{
    ASSERT_TRUE(showActive(form));
    form->TasksNavigator->click(DbNavigator::Insert);
    ASSERT_EQ(form->NameEdit->text(), "???");
    EXPECT_TRUE(form->NameEdit->hasFocus());
    QTest::keyClicks(form->NameEdit, "Day one");
    EXPECT_EQ(form->NameEdit->text(), "Day one");
    QTest::keyClick(form->NameEdit, Qt::Key_Tab);
    EXPECT_EQ(dm->tasks.asString("Name"), "Day one");

    // A click puts the cursor anywhere in the placeholder: typing still replaces it.
    form->TasksNavigator->click(DbNavigator::Insert);
    QTest::mouseClick(form->NameEdit, Qt::LeftButton, {}, QPoint(4, form->NameEdit->height() / 2));
    QTest::keyClicks(form->NameEdit, "Day two");
    EXPECT_EQ(form->NameEdit->text(), "Day two");

    // A real name is edited where the cursor stands.
    form->NameEdit->end(false);
    QTest::keyClicks(form->NameEdit, " B");
    EXPECT_EQ(form->NameEdit->text(), "Day two B");
}

// With no task at all, Alt and the letter of a command that does not apply does nothing (it is no letter typed
// into the focused name edit), and a name typed there begins the first task under that name.
TEST_F(TaskPageTest, AnEmptyTaskListIgnoresDisabledAcceleratorsAndTakesATypedName)
{
    ASSERT_TRUE(showActive(form));
    ASSERT_TRUE(dm->tasks.isEmpty());
    form->NameEdit->setFocus();
    ASSERT_TRUE(form->NameEdit->hasFocus());
    script->take();

    // Container Library, Box Library, Solve, Solution, View, Print: all disabled without a task.
    for (const Qt::Key letter : { Qt::Key_C, Qt::Key_B, Qt::Key_L, Qt::Key_S, Qt::Key_V, Qt::Key_P }) {
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
        EXPECT_TRUE(script->empty()) << script->shown()[0].text.toStdString();
        EXPECT_TRUE(dm->tasks.isEmpty()) << letter;
        EXPECT_EQ(form->NameEdit->text(), QString()) << letter;
        EXPECT_TRUE(form->NameEdit->hasFocus()) << letter;
    }

    QTest::keyClicks(form->NameEdit, "Day one");
    EXPECT_TRUE(script->empty()) << script->shown()[0].text.toStdString();
    EXPECT_EQ(form->NameEdit->text(), "Day one");
    QTest::keyClick(form->NameEdit, Qt::Key_Tab);
    ASSERT_EQ(dm->tasks.recordCount(), 1);
    EXPECT_EQ(dm->tasks.asString("Name"), "Day one");
    EXPECT_FALSE(dm->tasks.isEditing());
    EXPECT_TRUE(form->ContsButton->isEnabled());
    EXPECT_TRUE(script->empty());
}

// The pale yellow starts at the first library column (Mark); the row's own counts, the used count included,
// keep the window colour; the available side's totals are light yellow, E8FFFF in blue-green-red order.
TEST_F(TaskPageTest, TheYellowColumnsAreTheLibrarysAndTheTotalsTakeTheirColours)
{
    for (widgets::DataGrid* grid : { form->ContsGrid, form->BoxesGrid }) {
        const auto& columns = grid->columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const bool yellow = columns[i].background == QColor(254, 254, 222);
            EXPECT_EQ(yellow, i >= 5) << grid->objectName().toStdString() << " column " << i << " "
                                      << columns[i].field.toStdString();
        }
    }
    for (QLineEdit* e : { form->AvlNmb, form->AvlWgt, form->AvlVol, form->TotNmb, form->TotWgt, form->TotVol })
        EXPECT_EQ(e->palette().color(QPalette::Base), QColor(255, 255, 232)) << e->objectName().toStdString();
    for (QLineEdit* e : { form->UsdNmb, form->UsdWgt, form->UsdVol, form->EffWgt, form->EffVol, form->CostPck })
        EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0, 255, 255)) << e->objectName().toStdString();
}

// How much of a line edit is drawn in dark ink: its text, as the user can read it.
int darkPixels(QWidget* w)
{
    const QImage image = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
    return dark;
}

// While a run disables the page, the totals keep their figures readable; the utilization of an unsolved task
// reads "...".
TEST_F(TaskPageTest, DuringARunTheTotalsStayReadable)
{
    makeTask();
    form->show();
    // The run waits until the page has been looked at, on the page's own thread, while the run goes on.
    std::atomic<bool> looked { false };
    program->glue().setSolverRun([&](taskdb::RunInput& in) {
        for (int i = 0; i < 6000 && !looked.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return taskdb::defaultSolverRun()(in);
    });
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (looked || form->isEnabled() || !program->waitForm().isVisible())
            return;
        for (QLineEdit* e : { form->EffWgt, form->EffVol }) {
            EXPECT_EQ(e->text(), "...") << e->objectName().toStdString();
            EXPECT_GT(darkPixels(e), 4) << e->objectName().toStdString() << " shows nothing a user can read";
        }
        EXPECT_GT(darkPixels(form->TotNmb), 4);
        looked = true;
    });
    probe.start();
    form->RunButtonClick();
    EXPECT_TRUE(looked);
}

// Entering a turn-rule box of a solved task says once that the solution must be cleared first: after the
// click is over, so the box is not left pressed, and never again when the window only gets its focus back.
TEST_F(TaskPageTest, ATurnRuleBoxOfASolvedTaskExplainsOnceAndIsNotLeftPressed)
{
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    ASSERT_TRUE(showActive(form));
    form->RunButton->setFocus();
    script->take();
    widgets::DbCheckBox* box = form->DBCheckDflt;
    const bool before = box->isChecked();
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(script->empty()) << "the message waits for the click to end";
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(texts(), std::vector<QString> { msgText(51) });
    EXPECT_FALSE(box->isDown());
    EXPECT_EQ(box->isChecked(), before);

    // The window getting its focus back after the message box is not entering the box.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &back);
    EXPECT_TRUE(script->empty());
    // Coming to it by key says it at once.
    form->RunButton->setFocus();
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(texts(), std::vector<QString> { msgText(51) });
}

// An empty stored turn rule is False: the box shows unchecked, never a third state.
TEST_F(TaskPageTest, AnEmptyTurnRuleShowsUnchecked)
{
    makeTask();
    storeRaw("UPDATE tasks SET DefltOn = NULL, OnSide = ''");
    dm->tasks.refresh();
    EXPECT_FALSE(form->DBCheckDflt->isTristate());
    EXPECT_EQ(form->DBCheckDflt->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->DBCheckSide->checkState(), Qt::Unchecked);
}

} // namespace
