// Solve and the rows of the task's two grids: a new row added with "+" and left untyped never reaches a run, a
// typed one is stored (or refused) before the run, and a result that cannot be stored is said in the planner's
// words.

#include "TaskPageFixture.h"
#include "Typing.h"

#include "taskdb/SolverGlue.h"
#include "widgets/DataControls.h"

#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

using taskdb::Dataset;
using widgets::DbNavigator;

// One of the two grids of the task page with its navigator and view.
struct TaskGrid {
    const char* name;
    widgets::DataGrid* ui::TTasksForm::*grid;
    widgets::DbNavigator* ui::TTasksForm::*navigator;
    Dataset taskdb::TDMForm::*rows;
};

const TaskGrid kGrids[] = {
    { "Containers", &ui::TTasksForm::ContsGrid, &ui::TTasksForm::ContsNavigator, &taskdb::TDMForm::tc },
    { "Boxes", &ui::TTasksForm::BoxesGrid, &ui::TTasksForm::BoxesNavigator, &taskdb::TDMForm::tb },
};

class SolveRowsTest : public TaskPageTest {
protected:
    void SetUp() override
    {
        TaskPageTest::SetUp();
        makeTask();
        ASSERT_TRUE(showActive(form));
        script->take();
    }
    void TearDown() override
    {
        lang::SetLanguage(true, lang::English);
        TaskPageTest::TearDown();
    }
    // The number of solver runs from now on.
    int countRuns()
    {
        program->glue().setSolverRun([this](taskdb::RunInput& in) {
            ++runs;
            return taskdb::defaultSolverRun()(in);
        });
        return runs;
    }
    int stored(const char* sql) { return dm->database().connection().scalar(QString::fromLatin1(sql)).toInt(); }

    int runs = 0;
};

// "+" and Esc give the new row up wherever the focus was when "+" was pressed (the description, the name, the other
// grid); the Solve after it runs on the task's own rows and stores its result.
TEST_F(SolveRowsTest, PlusThenEscGivesUpTheNewRowWhereverTheFocusWas)
{
    for (const TaskGrid& g : kGrids) {
        Dataset& rows = dm->*g.rows;
        const int before = rows.recordCount();
        for (QWidget* start :
            std::initializer_list<QWidget*> { form->DescrEdit, form->NameEdit, form->ContsGrid, form->BoxesGrid }) {
            SCOPED_TRACE(std::string(g.name) + " from " + start->objectName().toStdString());
            start->setFocus();
            QTest::mouseClick((form->*g.navigator)->button(DbNavigator::Insert), Qt::LeftButton);
            ASSERT_EQ(rows.state(), Dataset::State::Insert);
            pressKey(Qt::Key_Escape);
            EXPECT_EQ(rows.state(), Dataset::State::Browse);
            EXPECT_EQ(rows.recordCount(), before);
            EXPECT_EQ((form->*g.grid)->model()->rowCount(), before);
        }
    }
    form->RunButtonClick();
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(solved());
    EXPECT_EQ(stored("SELECT sum(Placed) FROM tb"), 30);
}

// An untyped new row still there when Solve is pressed is given up before the run; the run's result is stored.
TEST_F(SolveRowsTest, SolveGivesUpAnUntypedNewRowAndStoresItsResult)
{
    for (const TaskGrid& g : kGrids) {
        SCOPED_TRACE(g.name);
        if (solved()) {
            form->RunButtonClick(); // clears
            script->take();
        }
        Dataset& rows = dm->*g.rows;
        const int before = rows.recordCount();
        // Solve by its key (Alt+L): the focus stays in the grid, on the new row.
        (form->*g.navigator)->click(DbNavigator::Insert);
        ASSERT_EQ(rows.state(), Dataset::State::Insert);
        const int runsBefore = countRuns();
        form->RunButtonClick();
        const auto shown = texts();
        EXPECT_TRUE(shown.empty()) << shown.front().toStdString();
        EXPECT_EQ(runs, runsBefore + 1);
        EXPECT_TRUE(solved());
        EXPECT_EQ(rows.recordCount(), before);
        EXPECT_EQ(stored("SELECT sum(Placed) FROM tb"), 30);
        EXPECT_EQ(stored("SELECT count(*) FROM posit"), 30);
    }
}

// A typed new row is stored before the run and solved with the rest; one its view refuses to store keeps the run
// from starting, with the field's message.
TEST_F(SolveRowsTest, ATypedNewRowIsStoredFirstOrRefusedWithItsFieldsMessage)
{
    const int k3 = addBox("K3", 40, 40, 40, 2);
    dm->tb.last();
    countRuns();
    ASSERT_TRUE(dm->tb.insert());
    ASSERT_TRUE(dm->tb.setValue("KindID", k3));
    ASSERT_TRUE(dm->tb.setValue("Total", 4));
    ASSERT_TRUE(dm->tb.setValue("KindID", QVariant())); // typed, then emptied again
    form->RunButtonClick();
    const QString kindTitle = form->BoxesGrid->columns()[0].title;
    EXPECT_EQ(texts(), std::vector<QString> { lang::ExtraText(lang::Extra::RequiredField).arg(kindTitle) });
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(solved());

    ASSERT_TRUE(dm->tb.setValue("KindID", k3));
    form->RunButtonClick();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(solved());
    EXPECT_EQ(stored("SELECT Placed FROM tb WHERE KindID = 3"), 4);
    EXPECT_EQ(stored("SELECT count(*) FROM posit"), 34);
}

// Whoever calls the solve, a row still being typed in the task's views keeps the run from starting: its result
// could not be stored.
TEST_F(SolveRowsTest, ARowStillBeingTypedKeepsTheRunFromStarting)
{
    for (const TaskGrid& g : kGrids) {
        SCOPED_TRACE(g.name);
        Dataset& rows = dm->*g.rows;
        countRuns();
        ASSERT_TRUE(rows.insert());
        const taskdb::PackResult result = program->glue().PackTask();
        EXPECT_EQ(result.status, taskdb::PackStatus::Refused);
        EXPECT_EQ(widgets::composeMessage(result.message), lang::ExtraText(lang::Extra::PendingTaskRows));
        EXPECT_EQ(runs, 0);
        rows.cancel();
    }
}

struct StoreFailure {
    const char* name;
    const char* trigger; // refuses the write it stands for
    bool clear; // the write of a Clear rather than of a Solve
    lang::Extra what;
    bool databaseReason; // a line on why the database refused follows
};

void PrintTo(const StoreFailure& c, std::ostream* os) { *os << c.name; }

class StoreFailureWords : public SolveRowsTest, public ::testing::WithParamInterface<StoreFailure> { };

// A result that cannot be stored (or a solution that cannot be cleared) is said in the planner's words and in the
// language shown: what could not be written, and why the database refused, never the names of the tables, rows or
// columns beneath, nor the database's own text.
TEST_P(StoreFailureWords, SaysWhatFailedInThePlannersWords)
{
    const StoreFailure& c = GetParam();
    for (const int language : { int(lang::English), int(lang::French) }) {
        SCOPED_TRACE(language);
        lang::SetLanguage(true, language);
        if (c.clear) {
            form->RunButtonClick();
            ASSERT_TRUE(solved());
        }
        script->take();
        storeRaw(
            QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'tc tb posit solut distr refused'); END")
                .arg(QLatin1String(c.trigger)));
        form->RunButtonClick();
        auto shown = texts();
        if (c.clear) // after the question whether to clear
            shown.erase(shown.begin());
        ASSERT_EQ(shown.size(), 1u);
        const QString lead = lang::ExtraText(c.clear ? lang::Extra::ClearFailed : lang::Extra::WriteFailed);
        QStringList expected { lead, lang::ExtraText(c.what) };
        if (c.databaseReason)
            expected << lang::ExtraText(lang::Extra::DatabaseError).arg(19); // a refusing trigger: a constraint
        EXPECT_EQ(shown[0], expected.join('\n'));
        static const QRegularExpression internal(QStringLiteral("\\b(tc|tb|posit|solut|distr|tasks|refused)\\b"));
        EXPECT_FALSE(shown[0].contains(internal)) << shown[0].toStdString();
        EXPECT_EQ(solved(), c.clear); // left as it was
        storeRaw("DROP TRIGGER refuse");
        if (c.clear) {
            form->RunButtonClick();
            EXPECT_FALSE(solved());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StoreFailureWords,
    ::testing::Values(StoreFailure { "UsedContainers", "BEFORE UPDATE OF Used ON tc", false,
                          lang::Extra::StoreContainerCounts, false },
        StoreFailure { "PlacedBoxes", "BEFORE UPDATE OF Placed ON tb", false, lang::Extra::StoreBoxCounts, false },
        StoreFailure { "BoxPositions", "BEFORE INSERT ON posit", false, lang::Extra::StoreSolutionRows, true },
        StoreFailure { "TaskRow", "BEFORE UPDATE OF Solut ON tasks", false, lang::Extra::TaskMarkSolved, false },
        StoreFailure { "ClearedContainers", "BEFORE DELETE ON solut", true, lang::Extra::ClearSolutionRows, true },
        StoreFailure {
            "ClearedTaskRow", "BEFORE UPDATE OF Solut ON tasks", true, lang::Extra::TaskMarkUnsolved, false }),
    [](const ::testing::TestParamInfo<StoreFailure>& p) { return std::string(p.param.name); });

} // namespace
