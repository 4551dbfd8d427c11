/*
 * Tests the rules the data module applies when library rows (conts, boxes) and task rows (tc, tb)
 * are edited, deleted, appended or given values. Each test checks which message index lists are
 * shown, with which box type, buttons and help page, and whether the action goes through.
 * LibraryTest adds one container and one box kind, and prepare() gives the edited row a use. Each
 * parameterized case then sets the mode switches and queues answers in the ui fixture before
 * calling the Dataset action. Answers still queued afterwards mean a question was not asked.
 */
#include "RulesFixture.h"
#include "taskdb/Messages.h"

#include <map>

using namespace taskdb;
using Indexes = std::vector<std::vector<int>>;

namespace {

// Who uses the library row that a case edits or deletes.
enum class Use {
    // No task row and no export row refers to the library row.
    None,
    Unsolved, // two unsolved tasks, "Task A" and "Task B"
    Solved, // "Task A" holds a solution that uses it, "Task B" does not
    Export, // a task of the Export database
};

class LibraryTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // The IDs the add helpers return are kept for prepare and the cases; the container's
        // length of 1200 is what the axle test starts from.
        typeId = addContainer("C1", 1200, 235, 239);
        kindId = addBox("B1", 10, 10, 10, 5);
    }

    // Gives the library row of the chosen side the use of the case, and leaves the library on that row.
    void prepare(bool boxes, Use use)
    {
        const int id = boxes ? kindId : typeId;
        // Each task row has quantity 5; only the last argument, the number in use, differs between
        // the uses.
        auto addRow = [&](int used) { boxes ? addTb(id, 5, used) : addTc(id, 5, used); };
        if (use == Use::Unsolved || use == Use::Solved) {
            newTask("Task A", use == Use::Solved);
            // With Solved, Task A's row has 2 in use, so a solution holds it, and Task B's row
            // stays at 0; with Unsolved both rows are at 0.
            addRow(use == Use::Solved ? 2 : 0);
            newTask("Task B");
            addRow(0);
        }
        if (use == Use::Export) {
            // Export rows go through the export copies, which are closed again so that only the
            // Home tables stay open for the case.
            ASSERT_TRUE(dm->ExpTablesActive(true)) << dm->lastError().toStdString();
            Dataset& rows = boxes ? dm->extb : dm->extc;
            // A row of task 77 in the export database that refers to the library ID, with quantity
            // 1.
            ASSERT_TRUE(rows.appendRecord({ 77, id, 1 })) << rows.lastError().toStdString();
            ASSERT_TRUE(dm->ExpTablesActive(false));
        }
        Dataset& library = boxes ? dm->boxes : dm->conts;
        // Leaves the library's current row on the row under test, since edit and delete act on the
        // current row.
        ASSERT_TRUE(library.locate({ boxes ? "KindID" : "TypeID" }, { id }));
        // Messages raised while preparing are cleared, so each case sees only its own.
        clearMessages();
    }

    // Every message shown so far has the kind of box, the buttons and the help page that its guard uses.
    void expectGuardBoxes() const
    {
        struct Box {
            MsgType type;
            Buttons buttons;
            int help;
        };
        using B = Buttons;
        // Each guard's expected box: its message type, its buttons and its help context number.
        const Box question { MsgType::Confirmation, B::YesNoAllYesToAll, 9 };
        const Box usedByTask { MsgType::Warning, B::Ok, 9 };
        const Box usedInExport { MsgType::Warning, B::Ok, 15 };
        const Box fixed { MsgType::Warning, B::OkIgnore, 5 };
        const Box twice { MsgType::Error, B::Ok, 3 };
        const Box plainWarning { MsgType::Warning, B::Ok, 0 };
        // Keyed by a message's whole index list, so one leading index with different follow-ups
        // can map to different boxes: {61, 66} and {61, 60} both use usedByTask, while {63, 66}
        // differs from them only in help page 11.
        const std::map<std::vector<int>, Box> boxes {
            { { 61, 77, 79, 80 }, question },
            { { 63, 78, 79, 80 }, { MsgType::Confirmation, B::YesNoAllYesToAll, 11 } },
            { { 61, 66 }, usedByTask },
            { { 63, 66 }, { MsgType::Warning, B::Ok, 11 } },
            { { 61, 60 }, usedByTask },
            { { 63, 60 }, { MsgType::Warning, B::Ok, 11 } },
            { { 62, 67 }, usedInExport },
            { { 64, 67 }, usedInExport },
            { { 62, 60 }, usedInExport },
            { { 64, 60 }, usedInExport },
            { { 65 }, { MsgType::Information, B::Ok, 15 } },
            { { 88 }, fixed },
            { { 89 }, fixed },
            { { 84 }, fixed },
            { { 86 }, fixed },
            { { 82 }, twice },
            { { 83 }, twice },
            { { 74 }, plainWarning },
            { { 75 }, plainWarning },
            { { 85 }, plainWarning },
            { { 87 }, plainWarning },
            { { 81 }, { MsgType::Error, B::Ok, 10 } },
        };
        for (const Message& m : ui.shown) {
            const auto box = boxes.find(m.indexes());
            // A message whose index list has no entry here fails at once, so a guard cannot show
            // anything outside this table unnoticed.
            ASSERT_NE(box, boxes.end()) << "a guard message not in the table";
            EXPECT_EQ(m.type, box->second.type) << m.indexes().front();
            EXPECT_EQ(m.buttons, box->second.buttons) << m.indexes().front();
            EXPECT_EQ(m.helpContext, box->second.help) << m.indexes().front();
        }
    }

    // Library IDs set in SetUp and used by prepare and by the cases.
    int typeId = 0;
    int kindId = 0;
};

struct EditCase {
    const char* name;
    bool boxes;
    Use use;
    std::vector<Answer> answers;
    bool allowed;
    Indexes messages;
    bool warnAfter = true; // WarnTypeEdit / WarnKindEdit after the edit
    // Sets both CntEditMode and BoxEditMode, whichever side the case edits.
    bool editMode = true;
    bool warnings = true;
    // Goes to dm->CurrDB; the Export database case uses 1.
    int currDb = 0;
};

class LibraryEditTest : public LibraryTest, public ::testing::WithParamInterface<EditCase> { };

TEST_P(LibraryEditTest, EditingALibraryRowAsksOrRefusesByItsUse)
{
    const EditCase& c = GetParam();
    prepare(c.boxes, c.use);
    dm->CntEditMode = dm->BoxEditMode = c.editMode;
    dm->CurrDB = c.currDb;
    ui.warnings = c.warnings;
    // The edit's questions take the queued answers in order.
    ui.answers.assign(c.answers.begin(), c.answers.end());
    Dataset& library = c.boxes ? dm->boxes : dm->conts;

    // edit() returns whether the guard let the edit start.
    EXPECT_EQ(library.edit(), c.allowed);
    EXPECT_EQ(ui.shownIndexes(), c.messages);
    expectGuardBoxes();
    EXPECT_TRUE(ui.answers.empty()) << "questions left unasked";
    // Only the YesToAll case expects the flag cleared; every other case leaves it set.
    EXPECT_EQ(c.boxes ? dm->WarnKindEdit : dm->WarnTypeEdit, c.warnAfter);
    // The task is named in quotes with a full stop, on a line of its own.
    if (!c.messages.empty() && (c.messages[0][0] == 61 || c.messages[0][0] == 63)) {
        // The third piece of the first message is the task name with its quotes and full stop.
        EXPECT_EQ(ui.shown[0].pieces.at(2).literal, "\"Task A\".");
    }
    library.cancel();
}

// Unsolved use gives two tasks, so Yes for each asks twice, while a refusing answer, All or
// YesToAll ends the asking after the first question.
const Indexes twoQuestions { { 61, 77, 79, 80 }, { 61, 77, 79, 80 } };
const Indexes oneQuestion { { 61, 77, 79, 80 } };

// Fields go in EditCase order: NormalModePassesUnchecked turns editMode off, so edit passes
// without a question; WarningsOffAsksNothing turns warnings off;
// TheExportDatabaseLibraryIsNotEdited sets currDb to 1 and shows only 65.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryEditTest,
    ::testing::Values(EditCase { "NormalModePassesUnchecked", false, Use::Unsolved, {}, true, {}, true, false },
        EditCase { "UnusedRowEditsWithoutAQuestion", false, Use::None, {}, true, {} },
        EditCase { "YesForEachTask", false, Use::Unsolved, { Answer::Yes, Answer::Yes }, true, twoQuestions },
        EditCase { "NoRefuses", false, Use::Unsolved, { Answer::No }, false, oneQuestion },
        EditCase { "ClosingTheQuestionRefuses", false, Use::Unsolved, { Answer::None }, false, oneQuestion },
        EditCase { "AllStopsAskingForThisEdit", false, Use::Unsolved, { Answer::All }, true, oneQuestion },
        EditCase { "YesToAllStopsAskingUntilTheModeIsEnteredAgain", false, Use::Unsolved, { Answer::YesToAll }, true,
            oneQuestion, false },
        EditCase { "WarningsOffAsksNothing", false, Use::Unsolved, {}, true, {}, true, true, false },
        EditCase { "UseByASolutionRefusesWhateverTheSwitches", false, Use::Solved, {}, false, { { 61, 66 } }, true,
            true, false },
        EditCase { "UseInTheExportDatabaseRefuses", false, Use::Export, {}, false, { { 62, 67 } } },
        EditCase {
            "TheExportDatabaseLibraryIsNotEdited", false, Use::None, {}, false, { { 65 } }, true, true, true, 1 },
        EditCase { "BoxKindsAskTheirOwnQuestion", true, Use::Unsolved, { Answer::Yes, Answer::No }, false,
            { { 63, 78, 79, 80 }, { 63, 78, 79, 80 } } },
        EditCase { "BoxKindUsedByASolution", true, Use::Solved, {}, false, { { 63, 66 } } },
        EditCase { "BoxKindUsedInTheExportDatabase", true, Use::Export, {}, false, { { 64, 67 } } }),
    [](const auto& p) { return std::string(p.param.name); });

struct DeleteCase {
    const char* name;
    bool boxes;
    Use use;
    bool allowed;
    Indexes messages;
    bool editMode = true;
};

class LibraryDeleteTest : public LibraryTest, public ::testing::WithParamInterface<DeleteCase> { };

TEST_P(LibraryDeleteTest, DeletingALibraryRowIsRefusedWhileAnyTaskUsesIt)
{
    const DeleteCase& c = GetParam();
    prepare(c.boxes, c.use);
    dm->CntEditMode = dm->BoxEditMode = c.editMode;
    Dataset& library = c.boxes ? dm->boxes : dm->conts;
    // The count before the delete shows whether exactly one row went.
    const int rows = library.recordCount();

    EXPECT_EQ(library.deleteRecord(), c.allowed);
    EXPECT_EQ(library.recordCount(), c.allowed ? rows - 1 : rows);
    EXPECT_EQ(ui.shownIndexes(), c.messages);
    expectGuardBoxes();
}

// With editMode off, OnlyInEditMode is refused without any message, even for an unused row.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryDeleteTest,
    ::testing::Values(DeleteCase { "UnusedRow", false, Use::None, true, {} },
        DeleteCase { "OnlyInEditMode", false, Use::None, false, {}, false },
        DeleteCase { "UsedByAnUnsolvedTask", false, Use::Unsolved, false, { { 61, 60 } } },
        DeleteCase { "UsedInTheExportDatabase", false, Use::Export, false, { { 62, 60 } } },
        DeleteCase { "BoxKindUsedByATask", true, Use::Unsolved, false, { { 63, 60 } } },
        DeleteCase { "BoxKindUsedInTheExportDatabase", true, Use::Export, false, { { 64, 60 } } }),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LibraryTest, InTheExportDatabaseAnUnusedKindIsDeletedButNothingIsAdded)
{
    // The kind is used by a task of the Home database only: in the Export database its own rows decide.
    prepare(true, Use::Unsolved);
    // The Home tables close, the alias switches to index 1 and the tables reopen, so the library
    // datasets now read that database.
    dm->TablesActive(false);
    dm->SetDBAlias(1);
    ASSERT_TRUE(dm->TablesActive(true)) << dm->lastError().toStdString();
    dm->CurrDB = 1;
    // Plain SQL gives the Export library a kind with the same KindID as the Home kind that Task A
    // uses; no Export task refers to it.
    ASSERT_TRUE(dm->database().connection().exec(
        "INSERT INTO boxes (KindID, Kind, Length, Width, Height, Weight) VALUES (?, 'B1', 10, 10, 10, 5)", { kindId }));
    // The refresh lets the boxes dataset see the row inserted behind it.
    ASSERT_TRUE(dm->boxes.refresh());

    EXPECT_FALSE(dm->boxes.append());
    // Appending to the Export library is refused with message 65 alone.
    EXPECT_EQ(ui.shownIndexes(), (Indexes { { 65 } }));
    clearMessages();
    ASSERT_TRUE(dm->boxes.locate({ "KindID" }, { kindId }));
    // The delete asks nothing, because the Home use of the same ID does not count here, and the
    // row leaves the stored table.
    EXPECT_TRUE(dm->boxes.deleteRecord());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(storedRows("boxes"), 0);
}

TEST_F(LibraryTest, NewLibraryRowsOnlyInEditModeAndTaskRowsOnlyWithALibrary)
{
    // insertStarted records each start of an append, so it is cleared before the checks.
    ui.insertStarted.clear();
    dm->CntEditMode = false;
    // Without edit mode the append is refused before any insert starts.
    EXPECT_FALSE(dm->conts.append());
    EXPECT_TRUE(ui.insertStarted.empty());
    dm->CntEditMode = true;
    EXPECT_TRUE(dm->conts.append());
    // Exactly one insert start is recorded, with the value true.
    EXPECT_EQ(ui.insertStarted, std::vector<bool> { true });
    dm->conts.cancel();
    EXPECT_TRUE(ui.shown.empty());

    newTask("t");
    EXPECT_TRUE(dm->tc.append());
    dm->tc.cancel();
    ASSERT_TRUE(dm->database().connection().exec("DELETE FROM conts"));
    ASSERT_TRUE(dm->conts.refresh());
    // Once conts is emptied and refreshed, a tc row can no longer be appended, while tb still can,
    // since box kind B1 remains.
    EXPECT_FALSE(dm->tc.append());
    EXPECT_TRUE(dm->tb.append());
    dm->tb.cancel();
}

struct TaskRowDeleteCase {
    const char* name;
    bool boxes;
    int used;
    std::vector<Answer> answers;
    bool deleted;
    Indexes messages;
    bool interactive = true;
};

class TaskRowDeleteTest : public LibraryTest, public ::testing::WithParamInterface<TaskRowDeleteCase> { };

TEST_P(TaskRowDeleteTest, ARowHeldByFixedContainersIsDeletedOnlyOnIgnore)
{
    const TaskRowDeleteCase& c = GetParam();
    newTask("t");
    // Quantity 5 with c.used units in use; a number in use above zero is what raises the question.
    c.boxes ? addTb(kindId, 5, c.used) : addTc(typeId, 5, c.used);
    clearMessages();
    // Off, it stands for a busy main window: no question is shown and the row is deleted.
    ui.interactive = c.interactive;
    ui.answers.assign(c.answers.begin(), c.answers.end());
    Dataset& rows = c.boxes ? dm->tb : dm->tc;

    EXPECT_EQ(rows.deleteRecord(), c.deleted);
    // The dataset and the stored table are both checked, so a delete that shows but is never
    // stored fails.
    EXPECT_EQ(rows.recordCount(), c.deleted ? 0 : 1);
    EXPECT_EQ(storedRows(c.boxes ? "tb" : "tc"), c.deleted ? 0 : 1);
    EXPECT_EQ(ui.shownIndexes(), c.messages);
    expectGuardBoxes();
}

// Only Ignore lets a row that has units in use go; Ok and a closed box keep it.
INSTANTIATE_TEST_SUITE_P(Cases, TaskRowDeleteTest,
    ::testing::Values(TaskRowDeleteCase { "UnusedRowGoes", false, 0, {}, true, {} },
        TaskRowDeleteCase { "IgnoreDeletes", false, 2, { Answer::Ignore }, true, { { 88 } } },
        TaskRowDeleteCase { "OkKeeps", false, 2, { Answer::Ok }, false, { { 88 } } },
        TaskRowDeleteCase { "ClosingTheBoxKeeps", false, 2, { Answer::None }, false, { { 88 } } },
        TaskRowDeleteCase { "NoQuestionWhileTheMainWindowIsBusy", false, 2, {}, true, {}, false },
        TaskRowDeleteCase { "BoxRowsAskTheirOwnQuestion", true, 3, { Answer::Ok }, false, { { 89 } } }),
    [](const auto& p) { return std::string(p.param.name); });

struct ValueCase {
    const char* name;
    bool boxes;
    const char* field;
    QVariant value;
    std::vector<Answer> answers;
    bool accepted;
    Indexes messages;
    bool rowCancelled = false; // the whole pending edit of the row is dropped
    bool newRow = false; // a new row whose type or kind is not chosen yet
};

class TaskRowValueTest : public LibraryTest, public ::testing::WithParamInterface<ValueCase> { };

TEST_P(TaskRowValueTest, TaskRowValuesAreCheckedWhenTyped)
{
    const ValueCase& c = GetParam();
    newTask("t");
    const int id = c.boxes ? kindId : typeId;
    // The row has quantity 5, 3 in use and cost 1.5, so a quantity of 4 passes, 2 falls below what
    // is in use, and 0 is refused outright.
    c.boxes ? addTb(id, 5, 3, 1.5) : addTc(id, 5, 3, 1.5);
    // A second library row that the task does not use yet.
    const int otherId = c.boxes ? addBox("B2", 20, 20, 20, 5) : addContainer("C2", 600, 235, 239);
    clearMessages();
    Dataset& rows = c.boxes ? dm->tb : dm->tc;
    const QString quantity = c.boxes ? "Total" : "Avail";
    // A new row has no type or kind yet; an existing row first gets Prior 7, so a dropped edit
    // shows as Prior back at 0.
    if (c.newRow) {
        ASSERT_TRUE(rows.append());
    } else {
        ASSERT_TRUE(rows.edit());
        ASSERT_TRUE(rows.setValue("Prior", 7)); // a change of another field, dropped with the row's edit
    }
    ui.answers.assign(c.answers.begin(), c.answers.end());
    // "same" stands for the row's own type or kind, which the task has already; "other" for the unused one.
    const QString token = c.value.toString();
    const QVariant value = token == "same" ? QVariant(id) : token == "other" ? QVariant(otherId) : c.value;
    // The value before the change is kept to check that a refused value leaves the field as it
    // was.
    const QVariant before = rows.value(c.field);

    EXPECT_EQ(rows.setValue(c.field, value), c.accepted);
    EXPECT_EQ(ui.shownIndexes(), c.messages);
    expectGuardBoxes();
    if (c.accepted) {
        EXPECT_EQ(rows.value(c.field), value);
    } else if (c.rowCancelled) {
        // The whole pending edit is dropped: one stored row remains (a new row is gone), with
        // Prior 0 and quantity 5 again.
        EXPECT_FALSE(rows.isEditing());
        EXPECT_EQ(rows.recordCount(), 1);
        EXPECT_EQ(rows.asInt("Prior"), 0);
        EXPECT_EQ(rows.asInt(quantity), 5);
    } else {
        // The edit stays open with Prior 7 kept and only the refused field unchanged.
        EXPECT_TRUE(rows.isEditing());
        EXPECT_EQ(rows.value(c.field), before);
        EXPECT_EQ(rows.asInt("Prior"), 7);
    }
    rows.cancel();
}

// Falling below the number in use shows 84 (86 for box totals), and only Ignore accepts; zero or a
// negative cost shows 74 or 75 and drops the edit; a value before the type or kind shows 85 or 87
// and drops the new row.
INSTANTIATE_TEST_SUITE_P(Cases, TaskRowValueTest,
    ::testing::Values(ValueCase { "QuantityAboveUsed", false, "Avail", 4, {}, true, {} },
        ValueCase { "QuantityZeroRestoresTheRow", false, "Avail", 0, {}, false, { { 74 } }, true },
        ValueCase { "QuantityBeforeTheTypeDropsTheNewRow", false, "Avail", 2, {}, false, { { 85 } }, true, true },
        ValueCase { "QuantityBelowUsedOkRefuses", false, "Avail", 2, { Answer::Ok }, false, { { 84 } } },
        ValueCase { "QuantityBelowUsedClosedRefuses", false, "Avail", 2, { Answer::None }, false, { { 84 } } },
        ValueCase { "QuantityBelowUsedIgnoreAccepts", false, "Avail", 2, { Answer::Ignore }, true, { { 84 } } },
        ValueCase { "CostZeroIsAccepted", false, "Cost", 0.0, {}, true, {} },
        ValueCase { "NegativeCostRestoresTheRow", false, "Cost", -0.5, {}, false, { { 75 } }, true },
        ValueCase { "CostBeforeTheTypeDropsTheNewRow", false, "Cost", 2.0, {}, false, { { 85 } }, true, true },
        ValueCase { "TypeAlreadyInTheTask", false, "TypeID", "same", {}, false, { { 82 } } },
        ValueCase { "AnotherType", false, "TypeID", "other", {}, true, {} },
        ValueCase { "BoxTotalZero", true, "Total", 0, {}, false, { { 74 } }, true },
        ValueCase { "BoxTotalBelowPlaced", true, "Total", 1, { Answer::Ok }, false, { { 86 } } },
        ValueCase { "BoxTotalBeforeTheKindDropsTheNewRow", true, "Total", 1, {}, false, { { 87 } }, true, true },
        ValueCase { "BoxKindAlreadyInTheTask", true, "KindID", "same", {}, false, { { 83 } } },
        ValueCase { "BoxNegativeCost", true, "Cost", -1.0, {}, false, { { 75 } }, true }),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LibraryTest, SizesAndWeightsStayInTheirRanges)
{
    // Every range of the table, probed just inside and just outside both ends.
    for (const FieldRange& range : kLibraryRanges) {
        // The range's view name chooses which library dataset is probed.
        Dataset& library = QLatin1String(range.view) == QLatin1String("conts") ? dm->conts : dm->boxes;
        ASSERT_TRUE(library.first());
        ASSERT_TRUE(library.edit());
        // Each lower end is probed at min (accepted) and at min - 1 (refused); qint64 keeps min -
        // 1 and max + 1 from overflowing.
        std::vector<std::pair<qint64, bool>> probes { { range.min, true }, { range.min - 1, false } };
        // A range at kNoLimit has no upper end, so only its lower end is probed.
        if (range.max != kNoLimit)
            probes.insert(probes.end(), { { range.max, true }, { range.max + 1, false } });
        for (const auto& [value, ok] : probes) {
            clearMessages();
            SCOPED_TRACE(std::string(range.view) + "." + range.field + " = " + std::to_string(value));
            EXPECT_EQ(library.setValue(range.field, value), ok);
            if (ok) {
                EXPECT_TRUE(ui.shown.empty());
                continue;
            }
            // A refused value shows exactly one error that carries the range's message index.
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].type, MsgType::Error);
            EXPECT_EQ(ui.shown[0].indexes(), std::vector<int> { range.message });
            if (range.showLimit) {
                // Where showLimit is set, the last piece of the message is the limit text.
                EXPECT_EQ(ui.shown[0].pieces.back().literal, " 32000.");
            }
        }
        // Cancel restores the row before the next range is probed.
        library.cancel();
    }
}

TEST_F(LibraryTest, AxleDisplacementsStayShorterThanTheContainer)
{
    struct Case {
        const char* field;
        int value;
        bool ok;
    };
    // NoseDL 300 and TailDL 200 are stored; each case changes one field from there.
    const Case cases[] = { { "Length", 500, false }, { "Length", 501, true }, { "NoseDL", 999, true },
        { "NoseDL", 1000, false }, { "TailDL", 899, true }, { "TailDL", 900, false } };
    // With Length 1200, NoseDL 300 and TailDL 200, the cases keep NoseDL + TailDL below Length:
    // Length 501 passes and 500 fails; 999 + 200 = 1199 passes and 1000 + 200 = 1200 fails; 300 +
    // 899 = 1199 passes and 300 + 900 = 1200 fails.
    ASSERT_TRUE(dm->conts.edit());
    ASSERT_TRUE(dm->conts.setValue("NoseDL", 300));
    ASSERT_TRUE(dm->conts.setValue("TailDL", 200));
    // Posting stores the two displacements, so each case changes one field from them.
    ASSERT_TRUE(dm->conts.post());
    ASSERT_EQ(dm->conts.asInt("Length"), 1200);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
        clearMessages();
        ASSERT_TRUE(dm->conts.edit());
        EXPECT_EQ(dm->conts.setValue(c.field, c.value), c.ok);
        EXPECT_EQ(ui.shownIndexes(), c.ok ? Indexes {} : Indexes { { 81 } });
        expectGuardBoxes();
        // Cancel drops the case's change, so the next case starts from the stored row.
        dm->conts.cancel();
    }
}

TEST_F(LibraryTest, NewRowsTakeTheDefaultsOfTheCustomizationMode)
{
    for (int customize : { 0, 2 }) {
        SCOPED_TRACE(customize);
        dm->Customize = customize;
        // With Customize 2, new rows get FillDir Height and OnSide and OnBack true; with 0 they
        // get AnyHrz and false.
        const bool gross = customize == 2;
        ASSERT_TRUE(dm->conts.append());
        EXPECT_EQ(dm->conts.asString("FillDir"), gross ? "Height" : "AnyHrz");
        dm->conts.cancel();
        // New box kinds and new tasks take the same OnSide and OnBack defaults.
        for (Dataset* ds : { &dm->boxes, &dm->tasks }) {
            ASSERT_TRUE(ds->append());
            EXPECT_EQ(ds->asBool("OnSide"), gross);
            EXPECT_EQ(ds->asBool("OnBack"), gross);
            // A new box kind may be turned about its height, as an imported one that names no turn rules.
            EXPECT_EQ(ds->asBool("TurnOn"), ds == &dm->boxes);
            ds->cancel();
        }
    }
}

// A box kind's turn permissions are True or False in the table, never empty: a new kind starts with them, they
// cannot be emptied, and a kind stored empty before is stored with what it reads (False) once it is posted.
TEST_F(LibraryTest, TurnPermissionsOfABoxKindAreNeverStoredEmpty)
{
    const int kind = addBox("Crate", 100, 50, 40, 12);
    const QString crate = QString("KindID = %1 AND ").arg(kind);
    const QString anyEmpty = crate + "(OnSide IS NULL OR OnBack IS NULL OR TurnOn IS NULL)";
    EXPECT_EQ(storedRows("boxes", anyEmpty), 0);
    // addBox stores OnSide 0, OnBack 0 and TurnOn 1, and no permission is left empty.
    EXPECT_EQ(storedRows("boxes", crate + "OnSide = 0 AND OnBack = 0 AND TurnOn = 1"), 1);

    Dataset& boxes = dm->boxes;
    ASSERT_TRUE(boxes.locate({ "KindID" }, { kind }));
    ASSERT_TRUE(boxes.edit());
    // A null, an empty text and a blank are each refused with the boolean constraint text, and
    // TurnOn keeps its true value.
    for (const QVariant& empty : { QVariant(), QVariant(QString()), QVariant(QStringLiteral(" ")) }) {
        EXPECT_FALSE(boxes.setValue("TurnOn", empty));
        EXPECT_EQ(boxes.lastError(), booleanConstraintText());
        EXPECT_TRUE(boxes.asBool("TurnOn"));
    }
    boxes.cancel();

    // Plain SQL empties two permissions behind the dataset, and the refresh reads them as False.
    ASSERT_TRUE(dm->database().connection().exec("UPDATE boxes SET OnSide = NULL, TurnOn = NULL"));
    ASSERT_TRUE(boxes.refresh());
    ASSERT_TRUE(boxes.edit());
    ASSERT_TRUE(boxes.setValue("Descr", "stored again"));
    // Posting after an unrelated change writes the read values back, so the emptied permissions
    // are stored as 0 and OnBack keeps its 0.
    ASSERT_TRUE(boxes.post());
    EXPECT_EQ(storedRows("boxes", anyEmpty), 0);
    EXPECT_EQ(storedRows("boxes", crate + "OnSide = 0 AND TurnOn = 0"), 1);
}

} // namespace
