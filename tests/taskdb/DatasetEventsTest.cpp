/*
 * Drives the data module's views through their operations and checks what they do: the order in
 * which before and after events fire, a before handler or validator that refuses, details that
 * follow masters over two levels, deletion loops, row ordering and bookmarks, filtered finds,
 * nested control disabling, calculated fields, and a new row given up while an observer moves the
 * cursor. EventLog hangs a recording handler on every event of a view; each test then compares the
 * recorded list after one operation.
 */
#include "TaskDbFixture.h"

using namespace taskdb;
using Before = Dataset::Before;
using After = Dataset::After;

namespace {

// Records every event of the given views as "view:Event".
class EventLog {
public:
    // Each before handler returns true, so logging never refuses an operation; every entry carries
    // the view's name so that events of master and detail can be told apart in one list.
    void watch(Dataset& ds)
    {
        const std::pair<Before, const char*> befores[] = { { Before::Scroll, "BeforeScroll" },
            { Before::Insert, "BeforeInsert" }, { Before::Edit, "BeforeEdit" }, { Before::Post, "BeforePost" },
            { Before::Delete, "BeforeDelete" }, { Before::Close, "BeforeClose" } };
        const std::pair<After, const char*> afters[] = { { After::Open, "AfterOpen" }, { After::Scroll, "AfterScroll" },
            { After::Insert, "AfterInsert" }, { After::NewRecord, "NewRecord" }, { After::Edit, "AfterEdit" },
            { After::Post, "AfterPost" }, { After::Cancel, "AfterCancel" }, { After::Delete, "AfterDelete" },
            { After::Refresh, "AfterRefresh" }, { After::Close, "AfterClose" } };
        for (const auto& [event, text] : befores) {
            const QString entry = ds.name() + ":" + text;
            // The handler holds its own copy of the shared pointer, so the list stays alive for as
            // long as the view keeps the handler.
            ds.onBefore(event, [events = m_events, entry](Dataset&) {
                *events << entry;
                return true;
            });
        }
        for (const auto& [event, text] : afters) {
            const QString entry = ds.name() + ":" + text;
            ds.onAfter(event, [events = m_events, entry](Dataset&) { *events << entry; });
        }
    }
    // Returns the events so far and empties the list, so each check sees only what the operation
    // since the last take fired.
    QStringList take()
    {
        QStringList out = *m_events;
        m_events->clear();
        return out;
    }

private:
    // Shared with the handlers, which outlive the log until the views are destroyed.
    std::shared_ptr<QStringList> m_events = std::make_shared<QStringList>();
};

} // namespace

using DatasetEventTest = DataModuleTest;

TEST_F(DatasetEventTest, EachOperationFiresItsEventsInTheDocumentedOrder)
{
    addTask("one");
    addTask("two");
    EventLog log;
    log.watch(dm->tasks);
    log.watch(dm->tc);
    // Closing fires events too; they are taken and dropped so the reopen check starts from an
    // empty list.
    dm->TablesActive(false);
    log.take();

    ASSERT_TRUE(dm->TablesActive(true));
    // tc opens before its master (empty, no master row yet), then follows it when tasks opens.
    EXPECT_EQ(log.take(),
        QStringList({ "tc:AfterOpen", "tc:AfterScroll", "tc:AfterScroll", "tasks:AfterOpen", "tasks:AfterScroll" }));

    // The detail tc scrolls between the master's BeforeScroll and AfterScroll, so an AfterScroll
    // handler on tasks already sees the new detail rows.
    ASSERT_TRUE(dm->tasks.next());
    EXPECT_EQ(log.take(), QStringList({ "tasks:BeforeScroll", "tc:AfterScroll", "tasks:AfterScroll" }));
    // A next on the last row fails, sets eof and fires no event at all.
    EXPECT_FALSE(dm->tasks.next());
    EXPECT_TRUE(dm->tasks.eof());
    EXPECT_TRUE(log.take().isEmpty());

    ASSERT_TRUE(dm->tasks.edit());
    ASSERT_TRUE(dm->tasks.setValue("Descr", "changed"));
    ASSERT_TRUE(dm->tasks.post());
    EXPECT_EQ(
        log.take(), QStringList({ "tasks:BeforeEdit", "tasks:AfterEdit", "tasks:BeforePost", "tasks:AfterPost" }));

    ASSERT_TRUE(dm->tasks.edit());
    ASSERT_TRUE(dm->tasks.setValue("Descr", "dropped"));
    dm->tasks.cancel();
    EXPECT_EQ(dm->tasks.asString("Descr"), "changed");
    EXPECT_EQ(log.take(), QStringList({ "tasks:BeforeEdit", "tasks:AfterEdit", "tasks:AfterCancel" }));

    // The new row gets its defaults at NewRecord, before the detail follows it; the Name default
    // is checked just below.
    ASSERT_TRUE(dm->tasks.append());
    EXPECT_EQ(log.take(),
        QStringList(
            { "tasks:BeforeInsert", "tasks:NewRecord", "tc:AfterScroll", "tasks:AfterInsert", "tasks:AfterScroll" }));
    EXPECT_EQ(dm->tasks.asString("Name"), "???");
    ASSERT_TRUE(dm->tasks.post());
    EXPECT_EQ(log.take(), QStringList({ "tasks:BeforePost", "tc:AfterScroll", "tasks:AfterPost" }));

    // Deleting moves the cursor to another row, so a scroll pair wraps the detail's refresh before
    // AfterDelete.
    ASSERT_TRUE(dm->tasks.deleteRecord());
    EXPECT_EQ(log.take(),
        QStringList({ "tasks:BeforeDelete", "tasks:BeforeScroll", "tc:AfterScroll", "tasks:AfterDelete",
            "tasks:AfterScroll" }));

    // Moving off an edited row posts it before the scroll.
    ASSERT_TRUE(dm->tasks.edit());
    ASSERT_TRUE(dm->tasks.setValue("Descr", "posted by the move"));
    ASSERT_TRUE(dm->tasks.first());
    EXPECT_EQ(log.take(),
        QStringList({ "tasks:BeforeEdit", "tasks:AfterEdit", "tasks:BeforePost", "tasks:AfterPost",
            "tasks:BeforeScroll", "tc:AfterScroll", "tasks:AfterScroll" }));
    EXPECT_EQ(storedRows("tasks", "Descr = 'posted by the move'"), 1);
}

// Each case hangs a refusing before handler, runs the operation and checks that nothing moved,
// nothing changed and no error was set; the handler is removed by its id before the next case.
TEST_F(DatasetEventTest, ABeforeHandlerRefusesSilentlyAndNothingChanges)
{
    addTask("one");
    addTask("two");
    ASSERT_TRUE(dm->tasks.first());
    struct Case {
        Before event;
        std::function<bool(Dataset&)> operation;
    };
    const Case cases[] = {
        { Before::Scroll, [](Dataset& d) { return d.next(); } },
        { Before::Insert, [](Dataset& d) { return d.append(); } },
        { Before::Edit, [](Dataset& d) { return d.edit(); } },
        { Before::Delete, [](Dataset& d) { return d.deleteRecord(); } },
    };
    for (const Case& c : cases) {
        const int id = dm->tasks.onBefore(c.event, [](Dataset&) { return false; });
        EXPECT_FALSE(c.operation(dm->tasks));
        EXPECT_TRUE(dm->tasks.lastError().isEmpty());
        EXPECT_EQ(dm->tasks.state(), Dataset::State::Browse);
        EXPECT_EQ(dm->tasks.recNo(), 0);
        EXPECT_EQ(dm->tasks.recordCount(), 2);
        dm->tasks.removeHandler(id);
    }

    // A refused post leaves the row in Edit with its new value unsaved; once the handler is gone
    // the same pending row posts.
    const int id = dm->tasks.onBefore(Before::Post, [](Dataset&) { return false; });
    ASSERT_TRUE(dm->tasks.edit());
    ASSERT_TRUE(dm->tasks.setValue("Name", "refused"));
    EXPECT_FALSE(dm->tasks.post());
    EXPECT_EQ(dm->tasks.state(), Dataset::State::Edit);
    EXPECT_EQ(storedRows("tasks", "Name = 'refused'"), 0);
    dm->tasks.removeHandler(id);
    EXPECT_TRUE(dm->tasks.post());
    EXPECT_EQ(storedRows("tasks", "Name = 'refused'"), 1);
}

// The validator compares the proposed Length with the stored Width: 100 is not above 2350 and is
// refused, leaving 5900; 6000 passes.
TEST_F(DatasetEventTest, ARefusedValidationKeepsTheOldValueAndTheEditState)
{
    addContainer("C20", 5900, 2350, 2390);
    auto& c = dm->conts;
    QVariant seen;
    c.addValidator("Length", [&](Dataset& d, const QString& field) {
        seen = d.value(field); // the proposed value, while the others are as stored
        return d.asInt(field) > d.asInt("Width");
    });
    ASSERT_TRUE(c.edit());
    EXPECT_FALSE(c.setValue("Length", 100));
    EXPECT_EQ(seen.toInt(), 100);
    EXPECT_EQ(c.asInt("Length"), 5900);
    EXPECT_EQ(c.state(), Dataset::State::Edit);
    EXPECT_TRUE(c.setValue("Length", 6000));
    ASSERT_TRUE(c.post());
    EXPECT_EQ(storedRows("conts", "Length = 6000"), 1);

    // A validator may cancel the whole pending edit, as the task-row guards do.
    c.addValidator("Width", [](Dataset& d, const QString&) {
        // Cancelling inside the validator drops the whole pending edit, the Mark already set
        // included, and the view returns to Browse.
        d.cancel();
        return false;
    });
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.setValue("Mark", "X"));
    EXPECT_FALSE(c.setValue("Width", 1));
    EXPECT_EQ(c.state(), Dataset::State::Browse);
    EXPECT_TRUE(c.isNull("Mark"));
    EXPECT_EQ(c.asInt("Width"), 2350);
}

TEST_F(DatasetEventTest, DetailsFollowTheirMastersThroughTwoLevels)
{
    const int c1 = addContainer("C20", 5900, 2350, 2390);
    const int k1 = addBox("Crate", 100, 80, 60, 12);
    const int t1 = addTask("first");
    // The empty first value leaves the key to the view; TaskID is filled from the current master
    // row, as checked just below.
    ASSERT_TRUE(dm->tc.appendRecord({ {}, c1, 2 }));
    ASSERT_TRUE(dm->tb.appendRecord({ {}, k1, 10 }));
    // Rows inserted through a detail take the master's key.
    EXPECT_EQ(dm->tc.asInt("TaskID"), t1);
    ASSERT_TRUE(dm->solut.appendRecord({ {}, 1, c1, 3 }));
    ASSERT_TRUE(dm->solut.appendRecord({ {}, 2, c1, 2 }));
    ASSERT_TRUE(dm->solut.first());
    for (int box = 1; box <= 3; ++box)
        ASSERT_TRUE(dm->posit.appendRecord({ {}, {}, box, k1, 0, 0, 0, 100, 80, 60, box }));
    ASSERT_TRUE(dm->distr.appendRecord({ {}, {}, k1, 3 }));
    EXPECT_EQ(dm->posit.asInt("ContNo"), 1);
    // Adding a task makes it the current master row, and having no containers or solutions yet,
    // every detail below it is empty.
    const int t2 = addTask("second");

    EXPECT_TRUE(dm->tc.isEmpty());
    EXPECT_TRUE(dm->solut.isEmpty());
    EXPECT_TRUE(dm->posit.isEmpty());

    // Even with notifications off, locating the first task brings its detail rows and their
    // lookups at once.
    dm->tasks.disableControls(); // suppresses notifications, never the following
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { t1 }));
    dm->tasks.enableControls();
    EXPECT_EQ(dm->tc.recordCount(), 1);
    EXPECT_EQ(dm->tb.recordCount(), 1);
    EXPECT_EQ(dm->tcs.recordCount(), 1);
    EXPECT_EQ(dm->solut.recordCount(), 2);
    EXPECT_EQ(dm->posit.recordCount(), 3);
    EXPECT_EQ(dm->distr.recordCount(), 1);
    // Lookups come with the rows.
    EXPECT_EQ(dm->tc.asString("Type"), "C20");
    EXPECT_DOUBLE_EQ(dm->tc.asFloat("Wolume"), 5900.0 * 2350 * 2390);
    EXPECT_EQ(dm->posit.asString("Kind"), "Crate");

    // Moving to the second solution leaves posit empty, since all three positions were added under
    // the first.
    ASSERT_TRUE(dm->solut.next());
    EXPECT_TRUE(dm->posit.isEmpty());
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { t2 }));
    EXPECT_TRUE(dm->solut.isEmpty());
    EXPECT_TRUE(dm->posit.isEmpty());
}

TEST_F(DatasetEventTest, DeletingRowsInALoopReachesTheEnd)
{
    const int t1 = addTask("t");
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(dm->solut.appendRecord({ {}, n, 1, 1, 0, 0.0, n % 2 == 0 }));
    ASSERT_EQ(storedRows("solut"), 4);
    // Keep the fixed rows, delete the others: the loop of clearing a solution.
    ASSERT_TRUE(dm->solut.first());
    int steps = 0;
    // The step count stops the loop if a delete failed to advance the cursor; the check after the
    // loop fails if it ever got near 20.
    while (!dm->solut.eof() && ++steps < 20) {
        if (dm->solut.asBool("FixCont"))
            dm->solut.next();
        else
            ASSERT_TRUE(dm->solut.deleteRecord());
    }
    EXPECT_LT(steps, 20);
    EXPECT_EQ(storedRows("solut", QString("TaskID = %1").arg(t1)), 2);
    EXPECT_EQ(dm->solut.recordCount(), 2);

    // Deleting the last row makes the row before it current and sets eof.
    ASSERT_TRUE(dm->solut.last());
    // Row 4 goes, row 2 becomes current and eof is set.
    ASSERT_TRUE(dm->solut.deleteRecord());
    EXPECT_TRUE(dm->solut.eof());
    EXPECT_EQ(dm->solut.asInt("ContNo"), 2);
    // Deleting the only row left empties the view and leaves no current row, recNo -1.
    ASSERT_TRUE(dm->solut.deleteRecord());
    EXPECT_TRUE(dm->solut.isEmpty());
    EXPECT_EQ(dm->solut.recNo(), -1);
}

TEST_F(DatasetEventTest, RowsKeepTheirOrderingAndBookmarksFindThemAgain)
{
    const int k1 = addBox("B", 1, 1, 1, 1);
    addTask("t");
    // Appended as 30, 10, 20, the rows come back ordered by KindID.
    for (int kind : { 30, 10, 20 })
        ASSERT_TRUE(dm->tb.appendRecord({ {}, kind, 1 }));
    QList<int> order;
    for (bool more = dm->tb.first(); more && !dm->tb.eof(); more = dm->tb.next())
        order << dm->tb.asInt("KindID");
    EXPECT_EQ(order, QList<int>({ 10, 20, 30 }));

    ASSERT_TRUE(dm->tb.locate({ "KindID" }, { 20 }));
    const auto mark = dm->tb.bookmark();
    ASSERT_TRUE(dm->tb.edit());
    ASSERT_TRUE(dm->tb.setValue("KindID", k1)); // moves it to the front on post
    EXPECT_EQ(dm->tb.asString("Kind"), "B"); // the lookup follows its key at once
    ASSERT_TRUE(dm->tb.post());
    EXPECT_EQ(dm->tb.recNo(), 0);
    ASSERT_TRUE(dm->tb.last());
    // The bookmark follows the row to its new place at the front rather than pointing at its old
    // position.
    ASSERT_TRUE(dm->tb.gotoBookmark(mark));
    EXPECT_EQ(dm->tb.asInt("KindID"), k1);
    // A failed locate leaves the cursor where it was.
    EXPECT_FALSE(dm->tb.locate({ "KindID" }, { 99 }));
    EXPECT_EQ(dm->tb.asInt("KindID"), k1);

    // Going to a bookmark posts the pending row first: when that row moves to its place, the bookmarked row is
    // still the one reached (its place before the post would now be another row's).
    ASSERT_TRUE(dm->tb.first()); // k1, 10, 30
    // Bookmarks by position: position 2 holds KindID 30, and position 3, past the last row, gives
    // 0.
    const auto thirty = dm->tb.bookmarkAt(2);
    EXPECT_EQ(dm->tb.bookmarkAt(3), 0);
    ASSERT_TRUE(dm->tb.edit());
    ASSERT_TRUE(dm->tb.setValue("KindID", 40)); // moves it to the end on post
    // The pending change of 10 to 40 posts first and sorts that row to the end, leaving k1, 30,
    // 40; the bookmark still reaches 30, now at position 1.
    ASSERT_TRUE(dm->tb.gotoBookmark(thirty));
    EXPECT_FALSE(dm->tb.isEditing());
    EXPECT_EQ(dm->tb.asInt("KindID"), 30);
    EXPECT_EQ(dm->tb.recNo(), 1);

    // The container kinds come with the database in any order; the view lists them by their key.
    for (int genId : { 3, 1, 2 })
        ASSERT_TRUE(dm->database().connection().exec(
            "INSERT INTO gens (GenID, Genus) VALUES (?, ?)", { genId, QString::number(genId) }));
    ASSERT_TRUE(dm->gens.refresh());
    QList<int> genIds;
    for (int row = 0; row < dm->gens.recordCount(); ++row)
        genIds << dm->gens.value(row, dm->gens.fieldIndex("GenID")).toInt();
    EXPECT_EQ(genIds, QList<int>({ 1, 2, 3 }));
}

TEST_F(DatasetEventTest, FilteredSearchesOverAllTasks)
{
    const int c1 = addContainer("C", 10, 10, 10);
    const int t1 = addTask("first");
    ASSERT_TRUE(dm->tc.appendRecord({ {}, c1, 1, 0 }));
    const int t2 = addTask("second");
    ASSERT_TRUE(dm->tc.appendRecord({ {}, c1, 1, 1 }));
    addTask("third");
    ASSERT_TRUE(dm->tc.appendRecord({ {}, c1, 2, 2 }));

    // The filter runs over the containers of all tasks: with TypeID c1, only the second and third
    // tasks have Used above 0.
    dm->tcloc.setFilter("(TypeID = ?) and (Used > 0)", { c1 });
    ASSERT_TRUE(dm->tcloc.findFirst());
    EXPECT_EQ(dm->tcloc.asInt("TaskID"), t2);
    EXPECT_EQ(dm->tcloc.asString("Name"), "second");
    ASSERT_TRUE(dm->tcloc.findNext());
    EXPECT_EQ(dm->tcloc.asString("Name"), "third");
    EXPECT_FALSE(dm->tcloc.findNext());

    // A locate on two fields needs both to match; TypeID c1+1 matches no row.
    EXPECT_TRUE(dm->tcloc.locate({ "TaskID", "TypeID" }, { t1, c1 }));
    EXPECT_EQ(dm->tcloc.asString("Name"), "first");
    EXPECT_FALSE(dm->tcloc.locate({ "TaskID", "TypeID" }, { t1, c1 + 1 }));

    // The same find on a loaded view moves among its rows.
    dm->tasks.setFilter("Name LIKE ?", { "%ir%" });
    ASSERT_TRUE(dm->tasks.findFirst());
    EXPECT_EQ(dm->tasks.asString("Name"), "first");
    ASSERT_TRUE(dm->tasks.findNext());
    EXPECT_EQ(dm->tasks.asString("Name"), "third");
    ASSERT_TRUE(dm->tasks.setFiltered(true));
    EXPECT_EQ(dm->tasks.recordCount(), 2);
}

TEST_F(DatasetEventTest, DisableControlsNestsAndCalculatedFieldsFollowTheirSwitch)
{
    addContainer("C", 2, 3, 4);
    int calcRuns = 0;
    // The calculated volume is the product of the three sizes: 2×3×4 gives 24 after the refresh.
    dm->conts.onAfter(After::CalcFields, [&](Dataset& d) {
        ++calcRuns;
        d.setValue("Wolume", double(d.asInt("Length")) * d.asInt("Width") * d.asInt("Height"));
    });
    ASSERT_TRUE(dm->conts.refresh());
    EXPECT_DOUBLE_EQ(dm->conts.asFloat("Wolume"), 24.0);

    // With automatic calculation off, Length 10 leaves the volume at 24; switching it on
    // recalculates at once, giving 10×3×4 = 120.
    dm->conts.setAutoCalcFields(false);
    ASSERT_TRUE(dm->conts.edit());
    ASSERT_TRUE(dm->conts.setValue("Length", 10));
    EXPECT_DOUBLE_EQ(dm->conts.asFloat("Wolume"), 24.0);
    const int runsWhileOff = calcRuns;
    dm->conts.setAutoCalcFields(true);
    EXPECT_GT(calcRuns, runsWhileOff);
    EXPECT_DOUBLE_EQ(dm->conts.asFloat("Wolume"), 120.0);
    EXPECT_TRUE(dm->conts.post());

    // Disabling nests: two disables need two enables before controls count as enabled again.
    dm->conts.disableControls();
    dm->conts.disableControls();
    dm->conts.enableControls();
    EXPECT_TRUE(dm->conts.controlsDisabled());
    dm->conts.enableControls();
    EXPECT_FALSE(dm->conts.controlsDisabled());
}

namespace {

// Moves the view to the row below the one about to go, as an item view moves its cursor off a row that goes.
class CursorMover : public DatasetObserver {
public:
    // Registers itself with the view on construction and unregisters on destruction, so the view
    // never calls it once it is gone.
    explicit CursorMover(Dataset& ds)
        : m_ds(ds)
    {
        m_ds.addObserver(this);
    }
    ~CursorMover() override { m_ds.removeObserver(this); }
    // Moves only when a row below exists; the last row keeps the cursor where it is.
    void aboutToRemoveRow(int row) override
    {
        if (row + 1 < m_ds.recordCount())
            m_ds.moveTo(row + 1);
    }

private:
    Dataset& m_ds;
};

} // namespace

// A new row given up (cancelled, or deleted before it was stored) goes alone, whatever the observers do while
// it goes: once the view's cursor, moved off the going row, cancelled the row a second time and the row below
// went from view with it.
TEST_F(DatasetEventTest, AGivenUpNewRowGoesAloneWhateverItsObserversDo)
{
    for (const char* type : { "20ft", "40ft Dry", "45ft HC" })
        addContainer(type, 5900, 2350, 2390);
    for (bool byDelete : { false, true }) {
        SCOPED_TRACE(byDelete ? "delete" : "cancel");
        Dataset& conts = dm->conts;
        ASSERT_TRUE(conts.moveTo(1));
        // The mover lives for one pass of the loop and is unregistered at its end, before the next
        // pass starts.
        CursorMover mover(conts);
        // The new row goes in at the cursor, position 1, between 20ft and 40ft Dry.
        ASSERT_TRUE(conts.insert());
        ASSERT_EQ(conts.recNo(), 1);
        if (byDelete)
            ASSERT_TRUE(conts.deleteRecord());
        else
            conts.cancel();
        // After the new row goes, with the mover having moved the cursor meanwhile, all three
        // stored rows must still be listed in order and the cursor back on the row that held
        // position 1.
        EXPECT_EQ(conts.state(), Dataset::State::Browse);
        QStringList names;
        for (int r = 0; r < conts.recordCount(); ++r)
            names << conts.value(r, conts.fieldIndex("Type")).toString();
        EXPECT_EQ(names, QStringList({ "20ft", "40ft Dry", "45ft HC" }));
        EXPECT_EQ(conts.asString("Type"), "40ft Dry"); // where the cursor stood before "+"
    }
}
