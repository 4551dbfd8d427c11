/*
 * Checks that a DatasetModel over the task-boxes dataset stays consistent while that dataset
 * changes underneath it. The changes are an append, an insert, edits made through the model, a
 * delete, a freeze with disableControls, a move to the last row, and a refetch when its master
 * task changes. QAbstractItemModelTester runs in Fatal mode for the whole test, so any signal out
 * of step with the model's rows ends the test at once.
 */
#include "TaskDbFixture.h"

#include "taskdb/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace taskdb;

using DatasetModelTest = DataModuleTest;

TEST_F(DatasetModelTest, StaysConsistentThroughEveryKindOfChange)
{
    const int k1 = addBox("A", 1, 1, 1, 1);
    const int k2 = addBox("B", 2, 2, 2, 2);
    addTask("t");
    DatasetModel model(dm->tb);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_TRUE(dm->tb.appendRecord({ {}, k2, 5 }));
    ASSERT_TRUE(dm->tb.first());
    ASSERT_TRUE(dm->tb.insert()); // lands before the current row, moves to its place on post
    ASSERT_TRUE(dm->tb.setValue("KindID", 99));
    ASSERT_TRUE(dm->tb.setValue("Total", 1));
    ASSERT_TRUE(dm->tb.post());
    EXPECT_EQ(model.rowCount(), 2);
    // The posted record is read back at row 1, not at row 0 where it was inserted, and its KindID
    // shows the value set before the post.
    EXPECT_EQ(model.data(model.index(1, model.columnOf("KindID"))).toInt(), 99);

    // Editing through the model edits the view.
    const QModelIndex total = model.index(0, model.columnOf("Total"));
    EXPECT_TRUE(model.flags(total) & Qt::ItemIsEditable);
    // Kind is not editable, while Total, a column of the dataset's own, is.
    EXPECT_FALSE(model.flags(model.index(0, model.columnOf("Kind"))) & Qt::ItemIsEditable);
    ASSERT_TRUE(model.setData(total, 7));
    EXPECT_FALSE(model.setData(total, 40000)); // out of range: refused
    ASSERT_TRUE(dm->tb.post());
    EXPECT_EQ(model.data(total).toInt(), 7);
    // Row 0 is the record appended with k2, so its Kind column shows that box's name "B".
    EXPECT_EQ(model.data(model.index(0, model.columnOf("Kind"))).toString(), "B");

    ASSERT_TRUE(dm->tb.appendRecord({ {}, k1, 3 }));
    // This deletes the record just appended, so the count is back to 2 before the frozen append.
    ASSERT_TRUE(dm->tb.deleteRecord());
    dm->tb.disableControls();
    ASSERT_TRUE(dm->tb.appendRecord({ {}, k1, 3 }));
    EXPECT_EQ(model.rowCount(), 2); // frozen while disabled
    dm->tb.enableControls();
    EXPECT_EQ(model.rowCount(), 3);

    QSignalSpy current(&model, &DatasetModel::currentRowChanged);
    ASSERT_TRUE(dm->tb.last());
    ASSERT_EQ(current.count(), 1);
    // Three rows are shown, so last() reports row 2, once.
    EXPECT_EQ(current.first().first().toInt(), 2);
    addTask("other"); // the detail follows its master and the model resets
    EXPECT_EQ(model.rowCount(), 0);
}
