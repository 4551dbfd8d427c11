/*
 * Tests the field rules of the taskdb datasets through the data module of the DataModuleTest
 * fixture. A helper picks, for each column type, a value at the edge of its range. The first test
 * writes one such row per table, closes and reopens the tables, and reads every field back. The
 * other tests work on the conts dataset: which assignments are accepted and how they are
 * converted, what blocks a post, and that key fields refuse writes. The last test checks how the
 * Volume column of tc depends on VolMult. The tests expect each table to start empty.
 */
#include "TaskDbFixture.h"

#include "taskdb/Schema.h"

#include <QDate>

using namespace taskdb;

namespace {

// A value for every type that exercises its range and form.
QVariant sampleValue(const ColumnDef& column, int salt)
{
    // An odd salt gives the upper bound and an even salt gives the lower one, so salt 1 on
    // SmallInt gives 32767 and salt 2 gives -32768. AutoInc falls through to a null QVariant
    // because the table assigns it.
    switch (column.type) {
    case FieldType::SmallInt:
        return salt % 2 ? 32767 : -32768;
    case FieldType::Integer:
        // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in
        // an int.
        return salt % 2 ? 2147483647 : -2147483647 - 1;
    case FieldType::Float:
        return 1234.5678 + salt;
    case FieldType::Boolean:
        return salt % 2 == 1;
    case FieldType::Date:
        // A leap day, so the date must survive storage exactly.
        return QDate(2024, 2, 29);
    case FieldType::String:
        // Columns restricted to a list cycle through their allowed values; with three allowed
        // values, salt 3 picks index 0.
        if (!column.allowed.isEmpty())
            return column.allowed.value(salt % column.allowed.size());
        // Fills the whole column size, with a non-ASCII first character, so both the length limit
        // and non-ASCII text are checked.
        return QString(column.size, QChar(u'a' + salt % 26)).replace(0, 1, QChar(0x00e9));
    case FieldType::AutoInc:
        break;
    }
    return {};
}

} // namespace

using FieldRulesTest = DataModuleTest;

TEST_F(FieldRulesTest, EveryTableKeepsEveryFieldThroughACloseAndReopen)
{
    for (const TableDef& table : tableDefs()) {
        ViewDef def;
        def.name = table.name;
        def.table = table.name;
        QVariantList values;
        {
            Dataset ds(dm->database(), def);
            ASSERT_TRUE(ds.open());
            ASSERT_TRUE(ds.append());
            int salt = 0;
            for (const ColumnDef& column : table.columns) {
                // A value is stored for every column, AutoInc included, so values[i] lines up with
                // columns[i] in the read-back loop.
                values << sampleValue(column, ++salt);
                if (column.type != FieldType::AutoInc) {
                    ASSERT_TRUE(ds.setValue(column.name, values.back())) << ds.lastError().toStdString();
                }
            }
            ASSERT_TRUE(ds.post()) << table.name.toStdString() << ": " << ds.lastError().toStdString();
        }
        // Closing and reopening makes the check read the row again rather than the values just
        // set.
        dm->TablesActive(false);
        ASSERT_TRUE(dm->TablesActive(true));
        Dataset ds(dm->database(), def);
        ASSERT_TRUE(ds.open());
        ASSERT_EQ(ds.recordCount(), 1) << table.name.toStdString();
        for (int i = 0; i < int(table.columns.size()); ++i) {
            const ColumnDef& column = table.columns[size_t(i)];
            if (column.type == FieldType::AutoInc) {
                // The only row of an empty table gets key 1.
                EXPECT_EQ(ds.asInt(column.name), 1) << table.name.toStdString();
            } else {
                EXPECT_EQ(ds.value(column.name), values[i])
                    << table.name.toStdString() << "." << column.name.toStdString();
            }
        }
    }
}

TEST_F(FieldRulesTest, ValuesAreCheckedAndShapedOnAssignment)
{
    struct Case {
        const char* field;
        QVariant in;
        bool accepted;
        QVariant stored;
    };
    const Case cases[] = {
        { "Type", QString(30, 'x'), true, QString(25, 'x') }, // cut to its size
        { "Mark", "ABCD", true, "ABC" },
        { "Descr", "", true, QVariant() }, // an empty text is no text
        { "Length", 32767, true, 32767 },
        { "Length", 32768, false, {} }, // SmallInt range, never wrapped
        { "Length", -32769, false, {} },
        { "Length", "  120 ", true, 120 },
        { "Length", "12x", false, {} },
        { "Length", 12.5, false, {} },
        { "Length", 12.0, true, 12 },
        { "LoadWt", qint64(2147483648LL), false, {} }, // Integer range
        { "LoadWt", "-2147483648", true, -2147483647 - 1 },
        { "Cost", "2.5", true, 2.5 },
        { "Cost", "cheap", false, {} },
        { "Temp", "t", true, true },
        { "Temp", "False", true, false },
        { "Temp", 2, false, {} },
        { "Temp", "maybe", false, {} },
    };
    addContainer("C", 10, 10, 10);
    auto& c = dm->conts;
    // Each case edits, assigns, then cancels, so every case starts from the row that addContainer
    // stored.
    for (const Case& test : cases) {
        ASSERT_TRUE(c.edit());
        const QVariant before = c.value(test.field);
        EXPECT_EQ(c.setValue(test.field, test.in), test.accepted)
            << test.field << " " << test.in.toString().toStdString();
        if (test.accepted) {
            EXPECT_EQ(c.value(test.field), test.stored) << test.field;
        } else {
            EXPECT_FALSE(c.lastError().isEmpty()) << test.field;
            // A refused value must leave the field as it was, with a reason in lastError.
            EXPECT_EQ(c.value(test.field), before) << test.field;
        }
        c.cancel();
    }
    ASSERT_TRUE(c.edit());
    EXPECT_FALSE(c.setValue("Temp", "x"));
    EXPECT_EQ(c.lastError(), "Enter 'f' (false) or 't' (true)");
    c.cancel();
}

TEST_F(FieldRulesTest, RequiredAndConstrainedFieldsBlockThePost)
{
    auto& c = dm->conts;
    ASSERT_TRUE(c.append());
    ASSERT_TRUE(c.setValue("Type", "C"));
    ASSERT_TRUE(c.setValue("Length", 10));
    ASSERT_TRUE(c.setValue("Width", 10));
    EXPECT_FALSE(c.post()); // Height missing
    EXPECT_TRUE(c.lastError().contains("Height"));
    ASSERT_TRUE(c.setValue("Height", 10));
    ASSERT_TRUE(c.setValue("FillDir", "Sideways"));
    EXPECT_FALSE(c.post());
    EXPECT_EQ(c.lastError(), "Choose a value from drop-down list");
    // A refused post keeps the row in Insert state and stores nothing.
    EXPECT_EQ(c.state(), Dataset::State::Insert);
    EXPECT_EQ(storedRows("conts"), 0);
    ASSERT_TRUE(c.setValue("FillDir", "AnyVrt"));
    EXPECT_TRUE(c.post());
    EXPECT_EQ(storedRows("conts", "FillDir = 'AnyVrt'"), 1);

    // Keys are the table's: never written by the program, never reused after a delete.
    const int first = c.asInt("TypeID");
    // Through the short-circuit, this passes if either the edit or the assignment of the key is
    // refused.
    EXPECT_FALSE(c.edit() && c.setValue("TypeID", 77));
    c.cancel();
    ASSERT_TRUE(c.deleteRecord());
    // A deleted key is not reused, so the next container gets a larger key.
    EXPECT_GT(addContainer("D", 1, 1, 1), first);

    // The read-only list of container kinds takes no rows.
    EXPECT_FALSE(dm->gens.append());
}

TEST_F(FieldRulesTest, TheShownVolumeUsesTheMultiplierAndCapsHugeValues)
{
    const int c1 = addContainer("C", 2000, 1000, 1000);
    addTask("t");
    ASSERT_TRUE(dm->tc.appendRecord({ {}, c1, 1 }));
    dm->VolMult = 1000;
    ASSERT_TRUE(dm->tc.refresh());
    // 2000 x 1000 x 1000 = 2000000000, divided by VolMult 1000, gives 2000000.
    EXPECT_EQ(dm->tc.asInt("Volume"), 2000000);
    dm->VolMult = 1;
    ASSERT_TRUE(dm->tc.refresh());
    // With VolMult 1 the shown value is the cap 1555555555, not 2000000000.
    EXPECT_EQ(dm->tc.asInt("Volume"), 1555555555);
}
