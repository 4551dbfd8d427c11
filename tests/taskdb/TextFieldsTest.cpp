// Names as the tables keep them: cut only between whole characters, and never holding a control character.

#include "TaskDbFixture.h"

#include "taskdb/Messages.h"
#include "taskdb/Sqlite.h"
#include "taskdb/TextFields.h"

using namespace taskdb;

namespace {

struct CutCase {
    const char* name;
    QString text;
    int size;
    QString kept;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
const QString accent = QString::fromUtf8("e\xcc\x81"); // e and a combining acute accent

class CutTest : public ::testing::TestWithParam<CutCase> { };

TEST_P(CutTest, KeepsWholeCharacters)
{
    const CutCase& c = GetParam();
    const QString kept = cutToFieldSize(c.text, c.size);
    EXPECT_EQ(kept, c.kept);
    // What is kept is valid text: its UTF-8 form reads back the same.
    EXPECT_EQ(QString::fromUtf8(kept.toUtf8()), kept);
}

INSTANTIATE_TEST_SUITE_P(TextFields, CutTest,
    ::testing::Values(CutCase { "ShortTextUnchanged", "Crate", 25, "Crate" },
        CutCase { "CutAtTheSize", "abcdef", 3, "abc" }, CutCase { "NoSizeNoCut", "abcdef", 0, "abcdef" },
        CutCase { "TwoUnitCharacterAcrossTheSize", "ab" + smile, 3, "ab" },
        CutCase { "TwoUnitCharacterWithinTheSize", "ab" + smile, 4, "ab" + smile },
        CutCase { "AccentKeptWithItsLetter", "ab" + accent, 3, "ab" },
        CutCase {
            "OneCharacterLongerThanTheSizeKeepsWhatFits", accent + QString::fromUtf8("\xcc\x81\xcc\x81"), 2, accent },
        CutCase { "TwoUnitsOfALongFirstCharacter", smile + QString::fromUtf8("\xcc\x81"), 2, smile },
        // A letter with a combining mark of two units: the cut never takes half the mark.
        CutCase { "NeverHalfOfAFirstCharacter", QString::fromUtf8("a\xf0\x9d\x85\xa7"), 2, "a" },
        // An unassigned code point after a combining mark: the boundary finder calls its middle a boundary.
        CutCase { "UnassignedTwoUnitCharacterAcrossTheSize",
            QString::fromUtf8("\xea\xa3\xa3\xef\xbf\xbd\xf1\xa3\xa1\xa3U"), 3,
            QString::fromUtf8("\xea\xa3\xa3\xef\xbf\xbd") },
        CutCase { "LoneHalfLeftByAnotherCutIsDropped", "ab" + smile.left(1), 25, "ab" },
        CutCase { "LoneLowHalfDropped", smile.right(1) + "ab", 25, "ab" }),
    [](const ::testing::TestParamInfo<CutCase>& param) { return std::string(param.param.name); });

TEST(TextFields, ControlCharactersAreFoundAndLeftOut)
{
    bool dropped = false;
    EXPECT_EQ(withoutControlCharacters(QString::fromUtf8("a\tb\x7f"
                                                         "c\xc2\x85"
                                                         "d")
                      + QChar(0) + "e",
                  &dropped),
        "abcde");
    EXPECT_TRUE(dropped);
    EXPECT_EQ(withoutControlCharacters(QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"), &dropped),
        QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"));
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(hasControlCharacters(QStringLiteral("line\rbreak")));
    EXPECT_FALSE(hasControlCharacters(QStringLiteral("plain")));
}

// A typed name: control characters are refused with a message naming the field, a long one is cut between
// whole characters, and what is stored reads back as typed.
TEST_F(DataModuleTest, TypedNamesAreStoredWholeOrRefused)
{
    auto& b = dm->boxes;
    ASSERT_TRUE(b.append());
    for (const QString& bad :
        { QStringLiteral("Cr\tate"), QStringLiteral("Crate\n"), "Cr" + QString(QChar(0)) + "ate" }) {
        EXPECT_FALSE(b.setValue("Kind", bad));
        EXPECT_EQ(b.lastError(), controlCharactersText("Kind"));
    }
    const QString typed = QString(24, u'K') + smile;
    ASSERT_TRUE(b.setFields({ {}, typed, "K", 10, 10, 10, 1 }));
    ASSERT_TRUE(b.post()) << b.lastError().toStdString();
    EXPECT_EQ(b.asString("Kind"), QString(24, u'K'));
    const int id = b.asInt("KindID");
    SqliteStatement read(dm->database().connection(), QStringLiteral("SELECT Kind FROM boxes WHERE KindID = ?"));
    ASSERT_TRUE(read.bind(1, id) && read.step());
    EXPECT_EQ(read.text(0), QString(24, u'K'));

    ASSERT_TRUE(b.edit());
    ASSERT_TRUE(b.setValue("Kind", QStringLiteral("Box ") + smile));
    ASSERT_TRUE(b.post());
    ASSERT_TRUE(b.refresh());
    ASSERT_TRUE(b.locate({ "KindID" }, { id }));
    EXPECT_EQ(b.asString("Kind"), QStringLiteral("Box ") + smile);
}

} // namespace
