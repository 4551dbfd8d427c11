#include "TaskDbFixture.h"

using namespace taskdb;

using TransactionTest = DataModuleTest;

TEST_F(TransactionTest, AFailureInTheMiddleOfABulkWriteLeavesNothingWritten)
{
    const int k1 = addBox("B", 1, 1, 1, 1);
    addTask("t");
    ASSERT_TRUE(dm->solut.appendRecord({ {}, 1, 1, 10 }));
    ASSERT_TRUE(dm->tb.appendRecord({ {}, k1, 10, 0 }));
    // The database itself fails the sixth box, as a full disk or a broken file would.
    ASSERT_TRUE(
        dm->database().connection().exec("CREATE TEMP TRIGGER fail_sixth BEFORE INSERT ON posit WHEN NEW.BoxNo = 6 "
                                         "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));

    bool failed = false;
    {
        WriteTransaction transaction(dm->database());
        ASSERT_TRUE(dm->tb.edit());
        ASSERT_TRUE(dm->tb.setValue("Placed", 10));
        ASSERT_TRUE(dm->tb.post());
        for (int box = 1; box <= 10 && !failed; ++box)
            failed = !dm->posit.appendRecord({ {}, {}, box, k1, 0, 0, 0, 1, 1, 1, box });
        EXPECT_TRUE(dm->posit.lastError().contains("injected failure"));
        // Destroyed without commit: everything above is undone and the views re-read.
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(storedRows("posit"), 0);
    EXPECT_EQ(storedRows("tb", "Placed = 0"), 1);
    EXPECT_TRUE(dm->posit.isEmpty());
    EXPECT_EQ(dm->tb.asInt("Placed"), 0);
    EXPECT_EQ(dm->solut.recordCount(), 1);

    // The same write without the fault is stored whole once committed.
    ASSERT_TRUE(dm->database().connection().exec("DROP TRIGGER fail_sixth"));
    {
        WriteTransaction transaction(dm->database());
        for (int box = 1; box <= 10; ++box)
            ASSERT_TRUE(dm->posit.appendRecord({ {}, {}, box, k1, 0, 0, 0, 1, 1, 1, box }));
        QString error;
        ASSERT_TRUE(transaction.commit(&error)) << error.toStdString();
    }
    EXPECT_EQ(storedRows("posit"), 10);
    EXPECT_EQ(dm->posit.recordCount(), 10);
}

TEST_F(TransactionTest, AFailedPostLeavesTheStoredRowsAsTheyWere)
{
    const int c1 = addContainer("C", 1, 1, 1);
    addTask("t");
    ASSERT_TRUE(dm->tc.appendRecord({ {}, c1, 1 }));
    // A second row for the same type breaks the one-row-per-type rule of the table.
    ASSERT_TRUE(dm->tc.append());
    ASSERT_TRUE(dm->tc.setValue("TypeID", c1));
    ASSERT_TRUE(dm->tc.setValue("Avail", 5));
    EXPECT_FALSE(dm->tc.post());
    EXPECT_FALSE(dm->tc.lastError().isEmpty());
    EXPECT_EQ(dm->tc.state(), Dataset::State::Insert);
    EXPECT_EQ(storedRows("tc"), 1);
    dm->tc.cancel();
    EXPECT_EQ(dm->tc.recordCount(), 1);
    EXPECT_EQ(dm->tc.asInt("Avail"), 1);
}

TEST_F(TransactionTest, EmptyingTablesIsOneStepAndTheViewsFollow)
{
    addContainer("C", 1, 1, 1);
    addTask("t");
    ASSERT_TRUE(dm->solut.appendRecord({ {}, 1, 1 }));
    QString error;
    ASSERT_TRUE(
        dm->database().emptyTables({ "distr", "posit", "solut", "tb", "tc", "tasks", "conts", "boxes" }, &error));
    EXPECT_TRUE(dm->tasks.isEmpty());
    EXPECT_TRUE(dm->solut.isEmpty());
    EXPECT_TRUE(dm->conts.isEmpty());
    EXPECT_EQ(storedRows("tasks") + storedRows("solut") + storedRows("conts"), 0);
    // An unknown table fails the whole step.
    addTask("u");
    EXPECT_FALSE(dm->database().emptyTables({ "tasks", "nonsense" }, &error));
    EXPECT_EQ(storedRows("tasks"), 1);
}
