/*
 * Drives the library operations against a real database through the rules fixture: copying library
 * quantities into the current task, zeroing them, and clearing temporary rows. Each test builds
 * library and task rows with the fixture helpers, sets quantities through the datasets and runs
 * the operation with the scripted UI. It then checks the stored rows by SQL, the datasets and the
 * message indexes shown. The copy tests run once for containers and once for boxes, and the clear
 * tests take a table of scripted answers and expected leftovers.
 */
#include "taskdb/LibraryOps.h"
#include "RulesFixture.h"
#include "taskdb/BoxImport.h"

#include <map>

using namespace taskdb;
using Indexes = std::vector<std::vector<int>>;

namespace {

class LibraryOpsTest : public RulesTest {
protected:
    // Quantity per type or kind id of the current task's rows, straight from the file.
    std::map<int, int> taskQuantities(Library library)
    {
        // Reads through SQL rather than the tc/tb datasets, so the check does not depend on
        // whether those views were refreshed.
        const bool c = library == Library::Containers;
        std::map<int, int> out;
        SqliteStatement s(dm->database().connection(),
            c ? QStringLiteral("SELECT TypeID, Avail FROM tc WHERE TaskID = ?")
              : QStringLiteral("SELECT KindID, Total FROM tb WHERE TaskID = ?"));
        s.bind(1, dm->tasks.asInt("TaskID"));
        while (s.step())
            out[int(s.int64(0))] = int(s.int64(1));
        return out;
    }
    // Locates the library row and leaves it in edit with the new value; no post follows here.
    void setQuantity(Library library, int id, int quantity)
    {
        const bool c = library == Library::Containers;
        Dataset& lib = c ? dm->conts : dm->boxes;
        ASSERT_TRUE(lib.locate({ c ? "TypeID" : "KindID" }, { id }));
        ASSERT_TRUE(lib.edit());
        ASSERT_TRUE(lib.setValue(c ? "Avail" : "Total", quantity));
    }
    int addLibraryRow(Library library, const QString& name, bool temp = false)
    {
        const int id = library == Library::Containers ? addContainer(name, 100, 100, 100) : addBox(name, 10, 10, 10, 1);
        Dataset& lib = library == Library::Containers ? dm->conts : dm->boxes;
        // Temp is set afterwards with its own edit and post, because the add calls above take no
        // such argument.
        if (temp) {
            EXPECT_TRUE(lib.edit());
            EXPECT_TRUE(lib.setValue("Temp", true));
            EXPECT_TRUE(lib.post());
        }
        return id;
    }
    void addTaskRow(Library library, int id, int quantity, int used = 0)
    {
        // used is passed on to addTc or addTb; the skip test gives a task row a used count that
        // the new library quantity must not fall below.
        library == Library::Containers ? addTc(id, quantity, used) : addTb(id, quantity, used);
    }
};

class CopyToTest : public LibraryOpsTest, public ::testing::WithParamInterface<Library> { };

// Task rows are a 2, z 7 and d 9; library quantities are a 5, b 3, z 0, with d left unset. The
// expected result is a replaced by 5, b added with 3, z kept at 7 because a zero is not copied,
// and d kept at 9, so copied counts 2.
TEST_P(CopyToTest, ReplacesOrAddsRowsAndCopiesNoZeroQuantity)
{
    const Library lib = GetParam();
    const int a = addLibraryRow(lib, "A"), b = addLibraryRow(lib, "B"), z = addLibraryRow(lib, "Z"),
              d = addLibraryRow(lib, "D");
    const int task = newTask("T");
    addTaskRow(lib, a, 2);
    addTaskRow(lib, z, 7);
    addTaskRow(lib, d, 9);
    // The copy is refused while either edit mode is on, as the refusal test shows, so both are
    // turned off first.
    dm->CntEditMode = dm->BoxEditMode = false;
    setQuantity(lib, a, 5);
    setQuantity(lib, b, 3);
    setQuantity(lib, z, 0);
    clearMessages();

    const CopyToResult result = CopyToTask(*dm, ui, lib);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.copied, 2);
    EXPECT_TRUE(result.skipped.isEmpty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(taskQuantities(lib), (std::map<int, int> { { a, 5 }, { b, 3 }, { z, 7 }, { d, 9 } }));
    // The rows copied carry the task; the task page sees them and their totals.
    const QString table = lib == Library::Containers ? "conts" : "boxes";
    // Only the two copied library rows are stamped with the task's id, yet the task's own list
    // shows all four rows, and the total is 5 + 3 + 7 + 9 = 24.
    EXPECT_EQ(storedRows(table, QStringLiteral("TaskID = %1").arg(task)), 2);
    EXPECT_EQ((lib == Library::Containers ? dm->tc : dm->tb).recordCount(), 4);
    EXPECT_EQ(lib == Library::Containers ? ui.totals.AvlNmb : ui.totals.TotNmb, 5 + 3 + 7 + 9);

    // Again with the same quantities: the rows are replaced, not added twice.
    EXPECT_TRUE(CopyToTask(*dm, ui, lib).ok);
    // A second copy with equal quantities still finds 4 rows for the task, because each library
    // row replaces its task row.
    EXPECT_EQ(taskQuantities(lib).size(), 4u);
}

TEST_P(CopyToTest, SkipsRowsBelowWhatFixedContainersUse)
{
    const Library lib = GetParam();
    const int a = addLibraryRow(lib, "A"), b = addLibraryRow(lib, "B");
    newTask("T");
    // A's task row has quantity 6, of which 4 are used. The library quantity 2 is below 4, so A is
    // skipped and keeps 6, while B is added with 1.
    addTaskRow(lib, a, 6, 4);
    dm->CntEditMode = dm->BoxEditMode = false;
    setQuantity(lib, a, 2);
    setQuantity(lib, b, 1);
    clearMessages();

    const CopyToResult result = CopyToTask(*dm, ui, lib);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.skipped, QStringList({ "A" }));
    EXPECT_EQ(taskQuantities(lib), (std::map<int, int> { { a, 6 }, { b, 1 } }));
    const int below = lib == Library::Containers ? msg::AvailBelowUsed : msg::TotalBelowPlaced;
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { below } }));
    // With every index text empty, the composed message ends with a carriage return followed by
    // the skipped names, here only A.
    EXPECT_TRUE(ui.shown.front().compose([](int) { return QString(); }).endsWith("\rA"));
}

TEST_P(CopyToTest, IsRefusedInEditModeForSolvedOrMissingTasks)
{
    const Library lib = GetParam();
    const int a = addLibraryRow(lib, "A");
    newTask("Solved", true);
    dm->CntEditMode = dm->BoxEditMode = false;
    setQuantity(lib, a, 2);
    // The copy is refused for this task, and then for an open one in edit mode; neither attempt
    // leaves any task rows.
    EXPECT_FALSE(CopyToTask(*dm, ui, lib).ok);
    newTask("Open");
    dm->CntEditMode = dm->BoxEditMode = true;
    EXPECT_FALSE(CopyToTask(*dm, ui, lib).ok);
    EXPECT_TRUE(taskQuantities(lib).empty());

    // copyToEnabled is true only when both flags are false and the count is not zero.
    EXPECT_TRUE(copyToEnabled(false, false, 3));
    EXPECT_FALSE(copyToEnabled(true, false, 3));
    EXPECT_FALSE(copyToEnabled(false, true, 3));
    EXPECT_FALSE(copyToEnabled(false, false, 0));
}

TEST_P(CopyToTest, FailedWriteChangesNothing)
{
    const Library lib = GetParam();
    const int a = addLibraryRow(lib, "A"), b = addLibraryRow(lib, "B");
    newTask("T");
    addTaskRow(lib, a, 1);
    const QString rows = lib == Library::Containers ? "tc" : "tb";
    // The trigger aborts every insert into the task rows, so copying B fails after A's row may
    // already have been replaced.
    ASSERT_TRUE(dm->database().connection().exec(
        QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
            .arg(rows)));
    dm->CntEditMode = dm->BoxEditMode = false;
    setQuantity(lib, a, 5);
    setQuantity(lib, b, 3);
    clearMessages();

    EXPECT_FALSE(CopyToTask(*dm, ui, lib).ok);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::DbBusyOrIncorrect } }));
    // A stays at 1 and no library row keeps a task id, so the failed copy leaves behind neither
    // task rows nor the library's stamps.
    EXPECT_EQ(taskQuantities(lib), (std::map<int, int> { { a, 1 } }));
    const QString table = lib == Library::Containers ? "conts" : "boxes";
    EXPECT_EQ(storedRows(table, "TaskID IS NOT NULL"), 0);
}

TEST_P(CopyToTest, ResetZeroesEveryQuantity)
{
    const Library lib = GetParam();
    const int a = addLibraryRow(lib, "A"), b = addLibraryRow(lib, "B");
    dm->CntEditMode = dm->BoxEditMode = false;
    setQuantity(lib, a, 5);
    setQuantity(lib, b, 3);
    // Afterwards no stored row has a quantity above zero, and the library view shows 0 with its
    // cursor at record number 0.
    EXPECT_TRUE(ResetQuantities(*dm, ui, lib));
    const QString where = lib == Library::Containers ? "Avail > 0" : "Total > 0";
    EXPECT_EQ(storedRows(lib == Library::Containers ? "conts" : "boxes", where), 0);
    Dataset& view = lib == Library::Containers ? dm->conts : dm->boxes;
    EXPECT_EQ(view.asInt(lib == Library::Containers ? "Avail" : "Total"), 0);
    EXPECT_EQ(view.recNo(), 0);
}

INSTANTIATE_TEST_SUITE_P(Library, CopyToTest, ::testing::Values(Library::Containers, Library::Boxes),
    [](const ::testing::TestParamInfo<Library>& param) {
        return std::string(param.param == Library::Containers ? "Containers" : "Boxes");
    });

// Clear temporary records: three temporary rows that no task uses (T1..T3), one that a task uses and one
// that is not temporary.
struct ClearCase {
    const char* name;
    Library library;
    // The answers go to the scripted UI in order, one per question; questions is the number of
    // delete questions the scan must ask.
    std::vector<Answer> answers;
    QStringList left; // library rows after the scan
    int questions;
    bool usedInExport = false; // T2 is used by an Export task: the guard refuses its delete
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class ClearTemporaryTest : public LibraryOpsTest, public ::testing::WithParamInterface<ClearCase> { };

TEST_P(ClearTemporaryTest, AsksForUnusedTemporaryRowsOnly)
{
    const ClearCase& c = GetParam();
    const Library lib = c.library;
    addLibraryRow(lib, "Kept");
    addLibraryRow(lib, "T1", true);
    const int t2 = addLibraryRow(lib, "T2", true);
    const int used = addLibraryRow(lib, "Used", true);
    addLibraryRow(lib, "T3", true);
    newTask("T");
    addTaskRow(lib, used, 1);
    if (c.usedInExport) {
        // The export tables are opened only for this append and are closed again before the scan.
        ASSERT_TRUE(dm->ExpTablesActive(true));
        Dataset& rows = lib == Library::Containers ? dm->extc : dm->extb;
        ASSERT_TRUE(rows.appendRecord({ 77, t2, 1 })) << rows.lastError().toStdString();
        ASSERT_TRUE(dm->ExpTablesActive(false));
    }
    clearMessages();
    ui.answers.assign(c.answers.begin(), c.answers.end());

    ClearTemporary(*dm, ui, lib);
    Dataset& view = lib == Library::Containers ? dm->conts : dm->boxes;
    const QString nameField = lib == Library::Containers ? "Type" : "Kind";
    QStringList left;
    SqliteStatement s(dm->database().connection(),
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(nameField, lib == Library::Containers ? "conts" : "boxes"));
    while (s.step())
        left << s.text(0);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(view.recordCount(), c.left.size());
    const int question = lib == Library::Containers ? msg::ContainerDelete : msg::BoxDelete;
    int questions = 0;
    for (const Message& m : ui.shown) {
        // Counts only messages whose single index is the delete question. Boxes offer No to all
        // and Yes to all, containers only Yes and No, and no question may name the used row.
        if (m.indexes() == std::vector<int> { question }) {
            ++questions;
            EXPECT_EQ(m.buttons, lib == Library::Containers ? Buttons::YesNo : Buttons::YesNoNoToAllYesToAll);
            EXPECT_FALSE(m.compose([](int) { return QString(); }).contains("Used"));
        }
    }
    EXPECT_EQ(questions, c.questions);
    const bool nothing = c.questions == 0;
    // NothingToDelete comes last exactly when no question was asked.
    EXPECT_EQ(!ui.shown.empty() && ui.shown.back().indexes() == std::vector<int> { msg::NothingToDelete }, nothing);
}

std::vector<ClearCase> clearCases()
{
    using A = Answer;
    const QStringList all { "Kept", "T1", "T2", "T3", "Used" };
    // The questions follow the rows T1, T2, T3, so Yes, No, Yes deletes T1 and T3. With no answers
    // left, a closed box counts as No, so three questions keep every row. A refused delete of T2
    // leaves that row in place, and the scan goes on to T3.
    return {
        { "BoxesYesNoYes", Library::Boxes, { A::Yes, A::No, A::Yes }, { "Kept", "T2", "Used" }, 3 },
        { "BoxesYesToAllFirst", Library::Boxes, { A::YesToAll }, { "Kept", "Used" }, 1 },
        { "BoxesNoToAllFirst", Library::Boxes, { A::NoToAll }, all, 1 },
        { "BoxesClosedBoxIsNo", Library::Boxes, {}, all, 3 },
        { "BoxesRefusedDeleteMovesOn", Library::Boxes, { A::Yes, A::Yes, A::Yes }, { "Kept", "T2", "Used" }, 3, true },
        { "BoxesRefusedDeleteUnderYesToAll", Library::Boxes, { A::YesToAll }, { "Kept", "T2", "Used" }, 1, true },
        { "ContainersYesNoYes", Library::Containers, { A::Yes, A::No, A::Yes }, { "Kept", "T2", "Used" }, 3 },
        { "ContainersAllNo", Library::Containers, { A::No, A::No, A::No }, all, 3 },
        { "ContainersRefusedDeleteMovesOn", Library::Containers, { A::Yes, A::Yes, A::Yes }, { "Kept", "T2", "Used" },
            3, true },
    };
}

INSTANTIATE_TEST_SUITE_P(Library, ClearTemporaryTest, ::testing::ValuesIn(clearCases()),
    [](const ::testing::TestParamInfo<ClearCase>& param) { return std::string(param.param.name); });

TEST_F(LibraryOpsTest, ClearWithNoCandidateSaysNothingToDelete)
{
    // Here the boxes hold only a temporary row that a task uses and a non-temporary row, so there
    // is no candidate. The container library gets no rows in this test, and both clears return 0
    // with NothingToDelete as the only message.
    const int used = addLibraryRow(Library::Boxes, "Used", true);
    addLibraryRow(Library::Boxes, "Kept");
    newTask("T");
    addTaskRow(Library::Boxes, used, 1);
    clearMessages();
    EXPECT_EQ(ClearTemporary(*dm, ui, Library::Boxes), 0);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::NothingToDelete } }));
    clearMessages();
    EXPECT_EQ(ClearTemporary(*dm, ui, Library::Containers), 0);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::NothingToDelete } }));
}

} // namespace
