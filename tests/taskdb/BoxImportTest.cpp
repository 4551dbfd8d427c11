/*
 * Tests the box import: parseBoxImport on decoded text under a column order, a separator and a
 * header count, checking the boxes read, the error index lists, the failing row and line and the
 * end-line flag. It also covers the note added to a failure in the active language and
 * BoxImportOptions::fromSettings. ImportBoxesFrom and PasteBoxes run against the RulesTest
 * database, where the tests check stored kinds, shown messages, the paste log, the size and
 * library limits, non-regular files and full disks. Tables of ParseCase and NoteCase drive the
 * parser tests.
 */
#include "taskdb/BoxImport.h"
#include "RulesFixture.h"
#include "SmallDisk.h"

#include "lang/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace taskdb;
using Indexes = std::vector<std::vector<int>>;

namespace taskdb {
// Readable failures.
void PrintTo(const ImportedBox& b, std::ostream* os)
{
    *os << b.Kind.toStdString() << "/" << b.Mark.toStdString() << " " << b.Length << "x" << b.Width << "x" << b.Height
        << " w" << b.Weight << " q" << b.Total << " turn" << b.TurnOn << b.OnSide << b.OnBack;
}
} // namespace taskdb

namespace {

// Braced in the member order of BoxImportOptions: the column order, the comma switch, then the
// header line count; left out, they mean blanks as separators and no header.
constexpr BoxImportOptions order(int n, bool comma = false, int header = 0) { return { n, comma, header }; }

// Weight comes before the quantity here, although the quantity leads the line in order 0: "3 Crate
// 100 50 40 12 CR 1 0 1" gives weight 12 and total 3. The turn flags default to what a line gets
// when it leaves those columns out.
ImportedBox box(const char* kind, const char* mark, int l, int w, int h, int weight, int total, bool turnOn = true,
    bool onSide = false, bool onBack = false)
{
    return { QString::fromUtf8(kind), QString::fromUtf8(mark), l, w, h, weight, total, turnOn, onSide, onBack };
}

// The messages of a failed row: the check's message(s), each followed by "See ... row #" and "All lines/rows
// below are omited.".
std::vector<int> rowError(int message) { return { message, msg::ImportSeeRow, msg::ImportRestOmitted }; }

// The base line holds 10 fields, and each pass from 10 adds one, so the line has count fields: 50
// gives 40 extra and 51 gives 41, the two sides of the 50-column limit.
QByteArray manyFields(int count)
{
    QByteArray line = "1 Crate 10 20 30 5 CR 1 0 0";
    for (int i = 10; i < count; ++i)
        line += " 0";
    return line;
}

// One row of the parse table; errors holds the index list of each message in order.
struct ParseCase {
    const char* name;
    QByteArray bytes;
    BoxImportOptions options;
    std::vector<ImportedBox> boxes; // all boxes read; only the first ones are compared when checkOnly is set
    Indexes errors = {};
    // failedRow counts data rows and failedLine counts text lines, both 0 when nothing fails; in
    // RowCountsDataLinesOnly the header and the blank line are not rows, so the bad fourth line is
    // row 2.
    qint64 failedRow = 0;
    qint64 failedLine = 0;
    bool endLine = false;
    std::size_t boxCount = 0; // when not 0: only the number of boxes is compared
};

// Prints the name only, so a failure names the case without dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Where a line gives no mark, the expected mark is the kind's first and last character: Crate
// gives Ce, Drum Dm, "Sofa, corner" Sr and a one-letter kind Q gives Q.
std::vector<ParseCase> parseCases()
{
    // The limits shown by the cases are 32000 for a side, 30000 for the weight and 1000 for the
    // quantity, with a quantity of 0 accepted. 4294967297 is 2^32 + 1, which would wrap to 1 in 32
    // bits, yet it must come out as a length range error. A 20-digit number or a decimal is a
    // format error instead.
    const auto F = msg::ImportFormatError;
    // A line of five 555 fields ends the list silently and sets endLine, so the bad line after it
    // is never read; a kind that is not a number keeps such a line a box. Blank lines and the
    // header skip do not count as data rows.
    return {
        { "Order0AllFields", "3 Crate 100 50 40 12 CR 1 0 1", order(0),
            { box("Crate", "CR", 100, 50, 40, 12, 3, true, false, true) } },
        { "Order1Defaults", "Crate 4 100 50 40", order(1), { box("Crate", "Ce", 100, 50, 40, 0, 4) } },
        { "Order2CommaDefaults", "Drum,60,60,90", order(2, true), { box("Drum", "Dm", 60, 60, 90, 0, 1) } },
        { "Order2CommaAllFields", "Drum,60,60,90,7,15,XY,0,1,1", order(2, true),
            { box("Drum", "XY", 60, 60, 90, 15, 7, false, true, true) } },
        { "Order2CommaEmptyQty", "Drum,60,60,90,,15,XY,0,1,1", order(2, true), {}, { rowError(F) }, 1, 1 },
        { "Order3", "Box 10 20 30 5 7 ZZ", order(3), { box("Box", "ZZ", 10, 20, 30, 5, 7) } },
        { "TabsAndBlankRuns", "2\tCrate \t 10\t\t20   30", order(0), { box("Crate", "Ce", 10, 20, 30, 0, 2) } },
        { "LeadingBlanksJoinFirstField", "  2 Crate A1 10 20 30", order(0), {}, { rowError(F) }, 1, 1 },
        { "OneCharacterKindMark", "1 Q 1 2 3", order(0), { box("Q", "Q", 1, 2, 3, 0, 1) } },
        { "CommaAtEndOpensNoField", "Drum,60,60,90,", order(2, true), { box("Drum", "Dm", 60, 60, 90, 0, 1) } },
        { "CommaEmptyKind", "1,,1,1,1", order(0, true), {},
            { rowError(msg::ImportKindEmpty), rowError(msg::ImportMarkEmpty) }, 1, 1 },
        { "CommaEndBeforeMark", "1,Crate,1,1,1,0,", order(0, true), { box("Crate", "Ce", 1, 1, 1, 0, 1) } },
        { "CommaEmptyMark", "1,Crate,1,1,1,0,,1", order(0, true), {}, { rowError(msg::ImportMarkEmpty) }, 1, 1 },
        // A quoted field is one field, as spreadsheets and our own export write a text holding a comma.
        { "CommaQuotedKind", "4,\"Sofa, corner\",2500,950,850,90", order(0, true),
            { box("Sofa, corner", "Sr", 2500, 950, 850, 90, 4) } },
        { "CommaQuotedQuotesAndBlanks", " \"4\" ,\" Crate \"\"big\"\", 2 \",10,20,30,5,\"C,\"", order(0, true),
            { box("Crate \"big\", 2", "C,", 10, 20, 30, 5, 4) } },
        { "CommaQuoteInsideAFieldIsText", "1,6\" pipe,10,20,30", order(0, true),
            { box("6\" pipe", "6e", 10, 20, 30, 0, 1) } },
        { "CommaUnclosedQuoteRunsToTheEnd", "1,\"Sofa,10,20,30", order(0, true), {}, { rowError(F) }, 1, 1 },
        { "BlanksModeHasNoQuotes", "1 \"Sofa corner\" 10 20 30", order(0), {}, { rowError(F) }, 1, 1 },
        { "MissingHeight", "1 Crate 10 20", order(0), {}, { rowError(F) }, 1, 1 },
        { "HeaderSkipsFirstNonEmptyLine", "\n\nQty Kind L W H\n2 A 1 1 1", order(0, false, 1),
            { box("A", "A", 1, 1, 1, 0, 2) } },
        { "HeaderOffReadsHeaderAsData", "Qty Kind L W H\n2 A 1 1 1", order(0), {}, { rowError(F) }, 1, 1 },
        { "EndLineStopsSilently", "1 A 1 1 1\n555 555 555 555 555\n1 B x 1 1", order(0),
            { box("A", "A", 1, 1, 1, 0, 1) }, {}, 0, 0, true },
        { "EndLineKindNotANumberIsABox", "1 X 555 555 555", order(0), { box("X", "X", 555, 555, 555, 0, 1) } },
        { "Limits", "1000 A 32000 32000 32000 30000\n0 B 1 1 1 0", order(0),
            { box("A", "A", 32000, 32000, 32000, 30000, 1000), box("B", "B", 1, 1, 1, 0, 0) } },
        { "LengthAboveLimit", "1 A 32001 1 1", order(0), {}, { rowError(msg::ImportLengthRange) }, 1, 1 },
        { "WidthZero", "1 A 1 0 1", order(0), {}, { rowError(msg::ImportWidthRange) }, 1, 1 },
        { "HeightNegative", "1 A 1 1 -4", order(0), {}, { rowError(msg::ImportHeightRange) }, 1, 1 },
        { "WeightAboveLimit", "1 A 1 1 1 30001", order(0), {}, { rowError(msg::ImportWeightRange) }, 1, 1 },
        { "QtyAboveLimit", "1001 A 1 1 1", order(0), {}, { rowError(msg::ImportNumberRange) }, 1, 1 },
        { "TurnSignTwoAfterLengthZero", "1 A 0 1 1 0 AA 2", order(0), {},
            { rowError(msg::ImportLengthRange), rowError(msg::ImportTurnSigns) }, 1, 1 },
        { "SignedNumbers", "+2 A +10 1 1 -0", order(0), { box("A", "A", 10, 1, 1, 0, 2) } },
        { "WrappingNumberIsRangeChecked", "1 A 4294967297 1 1", order(0), {}, { rowError(msg::ImportLengthRange) }, 1,
            1 },
        { "NumberOverflowIsFormatError", "1 A 99999999999999999999 1 1", order(0), {}, { rowError(F) }, 1, 1 },
        { "DecimalIsFormatError", "1 A 10.5 1 1", order(0), {}, { rowError(F) }, 1, 1 },
        { "FiftyFields", manyFields(50), order(0), { box("Crate", "CR", 10, 20, 30, 5, 1, true) } },
        { "FiftyOneFields", manyFields(51), order(0), {}, { rowError(F) }, 1, 1 },
        { "LongKindIsCut", "1 " + QByteArray(100000, 'K') + " 1 1 1 0 XYZ", order(0),
            { box("KKKKKKKKKKKKKKKKKKKKKKKKK", "XY", 1, 1, 1, 0, 1) } },
        { "EmptyText", "", order(0), {} },
        { "OnlyBlankLines", " \r\n\t\n\n", order(0), {} },
        { "CrLineEnds", "1 A 1 1 1\r1 B 1 1 1\r", order(0),
            { box("A", "A", 1, 1, 1, 0, 1), box("B", "B", 1, 1, 1, 0, 1) } },
        { "CrLfLineEnds", "1 A 1 1 1\r\n1 B 1 1 1", order(0),
            { box("A", "A", 1, 1, 1, 0, 1), box("B", "B", 1, 1, 1, 0, 1) } },
        { "MixedLineEnds", "1 A 1 1 1\n\r\n1 B 1 1 1\r\r1 C 1 1 1", order(0), {}, {}, 0, 0, false, 3 },
        { "RowCountsDataLinesOnly", "Header\n1 A 1 1 1\n\n1 B 0 1 1", order(0, false, 1),
            { box("A", "A", 1, 1, 1, 0, 1) }, { rowError(msg::ImportLengthRange) }, 2, 4 },
        { "Windows1252Kind", "1 Caf\xe9\x80 1 1 1", order(0),
            { box("Caf\xc3\xa9\xe2\x82\xac", "C\xe2\x82\xac", 1, 1, 1, 0, 1) } },
        { "Utf8Kind", "1 Caf\xc3\xa9 1 1 1", order(0), { box("Caf\xc3\xa9", "C\xc3\xa9", 1, 1, 1, 0, 1) } },
        // A kind or mark is cut between whole characters, never inside one of two UTF-16 units.
        { "LongKindCutBeforeATwoUnitCharacter", "1 KKKKKKKKKKKKKKKKKKKKKKKK\xf0\x9f\x98\x80 1 1 1", order(0),
            { box("KKKKKKKKKKKKKKKKKKKKKKKK", "K", 1, 1, 1, 0, 1) } },
        { "TwoUnitCharactersMakeTheMark",
            "1 \xf0\x9f\x98\x80"
            "Box\xf0\x9f\x93\xa6 1 1 1",
            order(0),
            { box("\xf0\x9f\x98\x80"
                  "Box\xf0\x9f\x93\xa6",
                "\xf0\x9f\x98\x80", 1, 1, 1, 0, 1) } },
        { "AccentKeptWithItsLetter", "1 Caf\x65\xcc\x81 1 1 1 0 e\xcc\x81x", order(0),
            { box("Caf\x65\xcc\x81", "e\xcc\x81", 1, 1, 1, 0, 1) } },
        // Control characters inside a kind or mark are left out (those at the ends are trimmed anyway).
        { "ControlCharactersLeftOut",
            QByteArray("1,Cr\x01"
                       "a\x00te,1,1,1,0,M\x7fK",
                22),
            order(0, true), { box("Crate", "MK", 1, 1, 1, 0, 1) } },
        { "Utf8ByteOrderMark",
            "\xef\xbb\xbf"
            "1 A 1 1 1",
            order(0), { box("A", "A", 1, 1, 1, 0, 1) } },
    };
}

class ParseTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseTest, ReadsAndChecksEveryLine)
{
    const ParseCase& c = GetParam();
    // Bytes go through decodeImportText as a file's would, so the byte order mark and non-UTF-8
    // cases test the decoding as well.
    const BoxImportParse result = parseBoxImport(decodeImportText(c.bytes), c.options);
    // Only MixedLineEnds sets boxCount; it expects three boxes from its mix of line ends.
    if (c.boxCount != 0)
        EXPECT_EQ(result.boxes.size(), c.boxCount);
    else
        EXPECT_EQ(result.boxes, c.boxes);
    // Comparing index lists in order means two rowError entries expect two messages, each ending
    // with the row reference and the rest-omitted text.
    Indexes shown;
    for (const Message& m : result.errors) {
        shown.push_back(m.indexes());
        EXPECT_EQ(m.type, MsgType::Error);
        EXPECT_EQ(m.helpContext, kImportHelp);
    }
    EXPECT_EQ(shown, c.errors);
    EXPECT_EQ(result.failedRow, c.failedRow);
    EXPECT_EQ(result.failedLine, c.failedLine);
    EXPECT_EQ(result.endLine, c.endLine);
}

// GoogleTest needs each name to be unique and made only of letters, digits and underscores, so
// every case name must keep to that.
INSTANTIATE_TEST_SUITE_P(BoxImport, ParseTest, ::testing::ValuesIn(parseCases()),
    [](const ::testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.name); });

TEST(BoxImportParse, RangeMessagesNameTheLimitAndTheRow)
{
    const BoxImportParse result = parseBoxImport(QStringLiteral("1 A 1 1 1\n1 B 1 1 1 30001"), order(0));
    ASSERT_EQ(result.errors.size(), 1u);
    const QString text = result.errors.front().compose([](int index) { return QStringLiteral("<%1>").arg(index); });
    EXPECT_EQ(text,
        QStringLiteral("<105> 30000.\r<101> 2.\r<102>\rNothing has been imported.\rLine 2 of the text, column 6 "
                       "(Weight): \"30001\"."));
}

TEST(BoxImportParse, ControlCharactersLeftOutAreCountedFromTheirFirstLine)
{
    const BoxImportParse result = parseBoxImport(QStringLiteral("1 A 1 1 1\n\n1 B\x7f 1 1 1\n1 C\x7f 1 1 1"), order(0));
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.boxes.size(), 3u);
    EXPECT_EQ(result.controlsDroppedLine, 3);
    EXPECT_EQ(parseBoxImport(QStringLiteral("1 A 1 1 1"), order(0)).controlsDroppedLine, 0);
}

// After the message the Part gives, a failed import says in the active language that nothing was imported,
// where in the text it failed and what failed there.
struct NoteCase {
    const char* name;
    QByteArray bytes;
    BoxImportOptions options;
    QString note; // what follows "All lines/rows below are omited."
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

QByteArray goodLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "2 Crate 100 50 40\n";
    return lines;
}

class ImportNoteTest : public ::testing::TestWithParam<NoteCase> { };

TEST_P(ImportNoteTest, SaysNothingWasImportedWhereAndWhat)
{
    const NoteCase& c = GetParam();
    const BoxImportParse result = parseBoxImport(decodeImportText(c.bytes), c.options);
    ASSERT_FALSE(result.errors.empty());
    const QString text = result.errors.back().compose(lang::MessageText);
    // The note must follow the part text directly, joined by "\r", with failedRow in the see-row
    // sentence; the last message is checked because the note comes at its end.
    const QString partText = lang::MessageText(msg::ImportSeeRow) + QStringLiteral(" %1.\r").arg(result.failedRow)
        + lang::MessageText(msg::ImportRestOmitted);
    EXPECT_TRUE(text.endsWith(partText + "\r" + c.note)) << text.toStdString();
    // Either nothing was read, or the failing row has at least one good row before it.
    EXPECT_TRUE(result.boxes.empty() || result.failedRow > 1);
}

// Columns are counted as fields of the text, so with order 2 the quantity is column 5. Semicolons
// as separators add a hint about the separator setting. A semicolon inside a kind on a line that
// splits into enough fields gives no hint, and that line fails on its length of 0.
INSTANTIATE_TEST_SUITE_P(BoxImport, ImportNoteTest,
    ::testing::Values(NoteCase { "TypoInRow17", goodLines(16) + "2 Crate 12a 50 40\n" + goodLines(3), order(0),
                          "Nothing has been imported.\rLine 17 of the text, column 3 (Length): \"12a\"." },
        NoteCase { "MissingHeight", "1 Crate 10 20", order(0),
            "Nothing has been imported.\rLine 1 of the text: column 5 (Height) is missing." },
        NoteCase { "LinesCountedWithHeaderAndBlanks", "Qty Kind L W H\n\n1 A 0 1 1", order(0, false, 1),
            "Nothing has been imported.\rLine 3 of the text, column 3 (Length): \"0\"." },
        NoteCase { "QuantityInItsOwnColumn", "Drum,60,60,90,1001", order(2, true),
            "Nothing has been imported.\rLine 1 of the text, column 5 (Q'ty): \"1001\"." },
        NoteCase { "TurnSign", "1 A 1 1 1 0 AA 1 2", order(0),
            "Nothing has been imported.\rLine 1 of the text, column 9 (OnSide): \"2\"." },
        NoteCase { "EmptyKind", "1,,1,1,1,0,AA", order(0, true),
            "Nothing has been imported.\rLine 1 of the text, column 2 (Box Kind): \"\"." },
        NoteCase { "TooManyColumns", "1 Crate 10 20 30" + QByteArray(" 0").repeated(50), order(0),
            "Nothing has been imported.\rLine 1 of the text holds more than 50 columns." },
        NoteCase { "SemicolonsWithBlanksSetting", goodLines(2) + "4;Crate;100;50;40", order(0),
            "Nothing has been imported.\rLine 3 of the text, column 1 (Q'ty): \"4;Crate;100;50;40\".\rThe columns are "
            "separated by semicolons, but the separator setting of the Import menu expects commas or blanks." },
        NoteCase { "SemicolonsWithCommasSetting", "Crate;4;100;50;40", order(1, true),
            "Nothing has been imported.\rLine 1 of the text: column 3 (Length) is missing.\rThe columns are "
            "separated by semicolons, but the separator setting of the Import menu expects commas or blanks." },
        NoteCase { "ASemicolonInsideAKindIsNoSeparator", "1 Crate;A 0 1 1", order(0),
            "Nothing has been imported.\rLine 1 of the text, column 3 (Length): \"0\"." }),
    [](const ::testing::TestParamInfo<NoteCase>& param) { return std::string(param.param.name); });

// The note follows the active language, and a value is quoted as the language quotes.
TEST(BoxImportParse, TheNoteIsInTheActiveLanguage)
{
    // English is restored before the message is composed with empty index texts, yet the note is
    // French, so the note's text is fixed when the parse fails. French puts no-break spaces before
    // the colon and inside the guillemets.
    lang::SetLanguage(false, lang::French);
    const BoxImportParse result = parseBoxImport(QStringLiteral("1 Caisse 12a 1 1"), order(0));
    lang::SetLanguage(false, lang::English);
    ASSERT_EQ(result.errors.size(), 1u);
    const QString text = result.errors.front().compose([](int) { return QString(); });
    EXPECT_TRUE(
        text.endsWith(QString::fromUtf8("Rien n'a été importé.\rLigne 1 du texte, colonne 3 (Longueur)\u00A0: «\u00A0"
                                        "12a\u00A0».")))
        << text.toStdString();
}

// The second argument is the header count and the third the separator, as the other calls show:
// order 7 falls back to 0 and separator 3 to blanks, while 3, 1, 1 are all taken as given.
TEST(BoxImportParse, SettingsOutOfRangeFallBackToDefaults)
{
    const BoxImportOptions d = BoxImportOptions::fromSettings(7, 5, 3);
    EXPECT_EQ(d.order, 0);
    EXPECT_FALSE(d.comma);
    const BoxImportOptions negative = BoxImportOptions::fromSettings(-1, -1, -1);
    EXPECT_EQ(negative.order, 0);
    EXPECT_EQ(negative.headerLines, 0);
    const BoxImportOptions set = BoxImportOptions::fromSettings(3, 1, 1);
    EXPECT_EQ(set.order, 3);
    EXPECT_EQ(set.headerLines, 1);
    EXPECT_TRUE(set.comma);
}

// The menu shows "omit header" checked for any count from 1 in the settings file; the import skips that many
// non-empty lines, as it says (a count of 2 skipped none).
TEST(BoxImportParse, AHeaderCountAboveOneSkipsThatManyLines)
{
    // A count of 2 skips "Furniture export" and the column titles; the blank line between them is
    // not counted, so the Sofa line is the only data.
    EXPECT_EQ(BoxImportOptions::fromSettings(0, 2, 0).headerLines, 2);
    EXPECT_EQ(BoxImportOptions::fromSettings(0, 5, 0).headerLines, 5);
    const BoxImportOptions two = BoxImportOptions::fromSettings(0, 2, 0);
    const BoxImportParse result = parseBoxImport(
        QStringLiteral("Furniture export\n\nQty Kind Length Width Height\n3 Sofa 2000 900 800\n"), two);
    EXPECT_TRUE(result.errors.empty());
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].Kind, "Sofa");
}

// Imports into the library of a temporary Home database.
class ImportTest : public RulesTest {
protected:
    // Always the same name in the temporary folder, so each call overwrites the file of the one
    // before it.
    QString writeFile(const QByteArray& bytes)
    {
        const QString path = QDir(tempPath()).filePath(QStringLiteral("boxes.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Reads the table directly in KindID order, which is insertion order, without going through
    // the library view.
    QStringList storedKinds()
    {
        QStringList kinds;
        SqliteStatement s(dm->database().connection(), QStringLiteral("SELECT Kind FROM boxes ORDER BY KindID"));
        while (s.step())
            kinds << s.text(0);
        return kinds;
    }
    // An ASSERT here ends only this helper; the calling test goes on.
    void sql(const QString& statement)
    {
        ASSERT_TRUE(dm->database().connection().exec(statement))
            << dm->database().connection().lastError().toStdString();
    }
};

TEST_F(ImportTest, StoresEveryLineWithItsValues)
{
    // Old is stored first, so the new kinds must be added after it and not replace it.
    addBox("Old", 1, 1, 1, 1);
    dm->BoxEditMode = false;
    // The sign columns 1 1 0 of Crate map to TurnOn, OnSide and OnBack, checked below.
    const qint64 added
        = ImportBoxesFrom(*dm, ui, writeFile("2 Crate 100 50 40 12 CR 1 1 0\n5 Drum 60 60 90\n"), order(0));
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(storedKinds(), QStringList({ "Old", "Crate", "Drum" }));
    EXPECT_FALSE(dm->BoxEditMode);
    // The library shows the new kinds with their quantities, on the last one added.
    ASSERT_EQ(dm->boxes.recordCount(), 3);
    EXPECT_EQ(dm->boxes.asString("Kind"), "Drum");
    EXPECT_EQ(dm->boxes.asInt("Total"), 5);
    EXPECT_EQ(dm->boxes.asString("Mark"), "Dm");
    EXPECT_TRUE(dm->boxes.asBool("TurnOn"));
    EXPECT_FALSE(dm->boxes.asBool("Temp"));
    ASSERT_TRUE(dm->boxes.locate({ "Kind" }, { "Crate" }));
    EXPECT_EQ(dm->boxes.asInt("Weight"), 12);
    EXPECT_TRUE(dm->boxes.asBool("OnSide"));
    EXPECT_FALSE(dm->boxes.asBool("OnBack"));
}

TEST_F(ImportTest, BadLinePartWayStoresNothing)
{
    const qint64 added = ImportBoxesFrom(*dm, ui, writeFile("1 A 1 1 1\n1 B 1 1 1\n1 C 0 1 1\n1 D 1 1 1\n"), order(0));
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(storedKinds().isEmpty());
    EXPECT_EQ(ui.shownIndexes(), Indexes({ rowError(msg::ImportLengthRange) }));
    EXPECT_TRUE(ui.shown.front().compose([](int) { return QString(); }).contains(" 3."));
}

TEST_F(ImportTest, FailedWritePartWayStoresNothing)
{
    // The trigger aborts the insert of the third line, so the write fails part way; A and B must
    // be rolled back, leaving only Old.
    sql("CREATE TRIGGER boom BEFORE INSERT ON boxes WHEN NEW.Kind = 'C' BEGIN SELECT RAISE(ABORT, 'injected'); END");
    addBox("Old", 1, 1, 1, 1);
    const qint64 added = ImportBoxesFrom(*dm, ui, writeFile("1 A 1 1 1\n1 B 1 1 1\n1 C 1 1 1\n1 D 1 1 1\n"), order(0));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(storedKinds(), QStringList({ "Old" }));
    EXPECT_EQ(dm->boxes.recordCount(), 1);
    // A failed write leads with the database message in place of a check message, and the text
    // carries the trigger's own text and row 3.
    ASSERT_EQ(ui.shownIndexes(), Indexes({ { msg::DbBusyOrIncorrect, msg::ImportSeeRow, msg::ImportRestOmitted } }));
    const QString text = ui.shown.front().compose([](int) { return QString(); });
    EXPECT_TRUE(text.contains("injected")) << text.toStdString();
    EXPECT_TRUE(text.contains(" 3.")) << text.toStdString();
}

TEST_F(ImportTest, RefusedUpFrontInTheExportDatabase)
{
    // With CurrDB set to 1, import and paste are both refused before reading, storing or writing
    // the paste log.
    dm->CurrDB = 1;
    dm->BoxEditMode = false;
    EXPECT_EQ(ImportBoxesFrom(*dm, ui, writeFile("1 A 1 1 1\n"), order(0)), 0);
    EXPECT_EQ(PasteBoxes(*dm, ui, "1 A 1 1 1", order(0)), 0);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::NoEditInExport }, { msg::NoEditInExport } }));
    EXPECT_TRUE(storedKinds().isEmpty());
    EXPECT_FALSE(dm->BoxEditMode);
    EXPECT_FALSE(QFile::exists(pasteLogPath()));
}

TEST_F(ImportTest, MissingFileIsAFormatErrorOfRowOne)
{
    // A file that cannot be opened is reported as a format error of row 1, not as a separate kind
    // of failure.
    EXPECT_EQ(ImportBoxesFrom(*dm, ui, QDir(tempPath()).filePath("none.txt"), order(0)), 0);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ rowError(msg::ImportFormatError) }));
}

TEST_F(ImportTest, ClipboardIsLoggedAndImportedWithTheSettings)
{
    const QString text = QStringLiteral("Kind,L,W,H\r\nDrum,60,60,90,4\r\n");
    ui.answers = { Answer::Ok };
    // The paste first asks with Ok and Cancel; after Ok the header line is skipped, and order 2
    // with commas reads Drum with quantity 4. The log must hold the text exactly as pasted.
    EXPECT_EQ(PasteBoxes(*dm, ui, text, order(2, true, 1)), 1);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::AddFromClipboard } }));
    EXPECT_EQ(ui.shown.front().buttons, Buttons::OkCancel);
    EXPECT_EQ(storedKinds(), QStringList({ "Drum" }));
    QFile log(pasteLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), text);
    EXPECT_TRUE(pasteLogPath().startsWith(workFolder()));
}

TEST_F(ImportTest, ClipboardCancelledEmptyOrUnloggable)
{
    ui.answers = { Answer::Cancel };
    // The first paste is cancelled at the question, and the second, holding only blanks and line
    // ends, shows ClipboardEmpty.
    EXPECT_EQ(PasteBoxes(*dm, ui, "1 A 1 1 1", order(0)), 0);
    EXPECT_EQ(PasteBoxes(*dm, ui, " \r\n\t", order(0)), 0);
    ui.warnings = false;
    // A file where the folder should be: the log cannot be written.
    QDir().mkpath(workFolder());
    QFile blocker(impBoxFolder());
    // A plain file at the log folder's path keeps the log from being written, and the paste then
    // stores nothing.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(PasteBoxes(*dm, ui, "1 A 1 1 1", order(0)), 0);
    EXPECT_EQ(
        ui.shownIndexes(), Indexes({ { msg::AddFromClipboard }, { msg::ClipboardEmpty }, { msg::ClipboardLogError } }));
    EXPECT_TRUE(storedKinds().isEmpty());
}

// Only a regular file is read, without waiting on it: a pipe, a device or a folder is refused at once with
// the reason, and nothing is stored.
TEST_F(ImportTest, OnlyARegularFileIsRead)
{
    const QString fifo = QDir(tempPath()).filePath("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a fifo with no writer would block and /dev/zero never ends, so each path, like the
    // folder, must be refused before it is read; the message ends with the path in native form.
    for (const QString& path : { fifo, QStringLiteral("/dev/zero"), tempPath() }) {
        ui.shown.clear();
        EXPECT_EQ(ImportBoxesFrom(*dm, ui, path, order(0)), 0);
        ASSERT_EQ(ui.shownIndexes(), Indexes({ rowError(msg::ImportFormatError) })) << path.toStdString();
        const QString text = ui.shown.front().compose(lang::MessageText);
        EXPECT_TRUE(text.endsWith(
            "\rNothing has been imported.\rOnly an ordinary file can be imported: " + QDir::toNativeSeparators(path)))
            << text.toStdString();
    }
    EXPECT_TRUE(storedKinds().isEmpty());
}

// A file larger than any box list is refused unread (here a sparse one whose first line is a good box).
TEST_F(ImportTest, ATooLargeFileIsRefusedUnread)
{
    const QString path = writeFile("1 Crate 1 1 1\n");
    // The resize leaves a sparse file one byte over the limit; the file is refused by its size
    // alone.
    ASSERT_TRUE(QFile::resize(path, kMaxImportBytes + 1));
    EXPECT_EQ(ImportBoxesFrom(*dm, ui, path, order(0)), 0);
    ASSERT_EQ(ui.shownIndexes(), Indexes({ rowError(msg::ImportFormatError) }));
    EXPECT_TRUE(ui.shown.front().compose(lang::MessageText).contains("The file is larger than 4 MB"));
    EXPECT_TRUE(storedKinds().isEmpty());
    // The largest file taken is read whole.
    ui.shown.clear();
    // At exactly the limit the file is read whole: the first line gives the one box, and the NUL
    // bytes after it add none.
    ASSERT_TRUE(QFile::resize(path, kMaxImportBytes));
    EXPECT_EQ(ImportBoxesFrom(*dm, ui, path, order(0)), 1);
    EXPECT_TRUE(ui.shown.empty());
}

// An import that would take the box library past its limit is refused before anything is stored.
TEST_F(ImportTest, TheLibraryLimitIsKeptBeforeAnythingIsStored)
{
    // The recursive query fills the library to two below the limit; three new kinds would pass it
    // by one, so the whole import is refused.
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO boxes (Kind, Mark, Length, Width, Height, Weight) SELECT 'K' || i, 'K', 1, 1, 1, 0 "
                       "FROM n")
            .arg(kMaxLibraryKinds - 2));
    const QString path = writeFile("1 A 1 1 1\n1 B 1 1 1\n1 C 1 1 1\n");
    EXPECT_EQ(ImportBoxesFrom(*dm, ui, path, order(0)), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown.front().compose(lang::MessageText),
        "The box library would then hold more than 30000 box kinds.\rNothing has been imported.");
    EXPECT_EQ(storedRows("boxes"), kMaxLibraryKinds - 2);
    ui.shown.clear();
    // Two kinds fit exactly and bring the library to the limit.
    EXPECT_EQ(ImportBoxesFrom(*dm, ui, writeFile("1 A 1 1 1\n1 B 1 1 1\n"), order(0)), 2);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(storedRows("boxes"), kMaxLibraryKinds);
    // At the limit there is room for none.
    EXPECT_EQ(ImportBoxesFrom(*dm, ui, writeFile("1 D 1 1 1\n"), order(0)), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown.front().compose(lang::MessageText).startsWith("The box library would then hold more"));
    EXPECT_EQ(storedRows("boxes"), kMaxLibraryKinds);
}

// Control characters never reach a stored name; the import says that it left some out.
TEST_F(ImportTest, ControlCharactersLeftOutAreReported)
{
    EXPECT_EQ(ImportBoxesFrom(*dm, ui,
                  writeFile(QByteArray("1 A 1 1 1\n1 Cr\x7f"
                                       "ate 1 1 1\n")),
                  order(0)),
        2);
    EXPECT_EQ(storedKinds(), QStringList({ "A", "Crate" }));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown.front().type, MsgType::Information);
    EXPECT_TRUE(ui.shown.front().compose(lang::MessageText).contains("(the first in line 2 of the text)"));
}

// A clipboard text larger than any box list is refused without writing the log.
TEST_F(ImportTest, ATooLargeClipboardTextIsRefused)
{
    ui.warnings = false;
    // One character over the size limit is refused before the paste log is written.
    EXPECT_EQ(PasteBoxes(*dm, ui, QString(kMaxImportBytes + 1, u'1'), order(0)), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown.front().compose(lang::MessageText).startsWith("The clipboard text is larger than 4 MB"));
    EXPECT_FALSE(QFile::exists(pasteLogPath()));
}

// A file without a line of box data holds no box: nothing but NUL bytes or line ends, only its header line, or
// fewer lines than the header count. The import says so and names the file; a paste of such a text speaks of
// the clipboard.
TEST_F(ImportTest, AFileWithoutBoxDataSaysSo)
{
    // NUL bytes only, line ends only, a header line with a header count of 1, and two lines with a
    // header count of 2 that skips both.
    const std::pair<QByteArray, int> files[] = { { QByteArray(4096, '\0'), 0 }, { "\r\n\n\r\n", 0 },
        { "Q'ty Kind L W H\r\n", 1 }, { "Q'ty Kind L W H\n1 A 1 1 1\n", 2 } };
    for (const auto& [bytes, header] : files) {
        ui.shown.clear();
        const QString path = writeFile(bytes);
        EXPECT_EQ(ImportBoxesFrom(*dm, ui, path, order(0, false, header)), 0);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown.front().type, MsgType::Information);
        EXPECT_EQ(ui.shown.front().compose(lang::MessageText), "The file holds no box data: " + path)
            << bytes.left(20).toStdString();

        ui.shown.clear();
        ui.warnings = false;
        // The same text pasted is reported as an empty clipboard and not by file name.
        EXPECT_EQ(PasteBoxes(*dm, ui, QString::fromLatin1(bytes), order(0, false, header)), 0);
        EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::ClipboardEmpty } })) << bytes.left(20).toStdString();
    }
    EXPECT_TRUE(storedKinds().isEmpty());
}

// An import whose database is on a full disk says that the disk is full, not that a line is wrong, and stores
// nothing.
TEST(ImportOnAFullDisk, SaysTheDiskIsFull)
{
    SmallDisk disk(512);
    KELVARO_NEED_SMALL_DISK(disk);
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    // The data location is moved onto the small disk, so the database is created there while the
    // import file lies elsewhere.
    qputenv("XDG_DATA_HOME", disk.path().toUtf8());
    {
        QString error;
        ASSERT_TRUE(prepareDatabaseLocations(&error)) << error.toStdString();
        TDMForm dm;
        ASSERT_TRUE(dm.TablesActive(true)) << dm.lastError().toStdString();
        QTemporaryDir elsewhere;
        QFile file(elsewhere.path() + "/boxes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 5000; ++i)
            file.write(QStringLiteral("1 Crate%1 10 20 30\n").arg(i).toUtf8());
        file.close();
        // The disk is filled only after the database is set up and the file is written, so only
        // the import's own writes find it full.
        ASSERT_TRUE(disk.fillLeaving(0));
        ScriptedUi ui;
        EXPECT_EQ(ImportBoxesFrom(dm, ui, file.fileName(), order(0)), 0);
        ASSERT_EQ(ui.shown.size(), 1u);
        const QString shown = ui.shown.front().compose(lang::MessageText);
        EXPECT_TRUE(shown.contains("No space left on device")) << shown.toStdString();
        // A write failure on a full disk must not be shown as a bad line of the file.
        EXPECT_FALSE(shown.contains("See box file/list line/row")) << shown.toStdString();
        EXPECT_EQ(dm.database().connection().scalar("SELECT count(*) FROM boxes").toInt(), 0);
    }
    qputenv("XDG_DATA_HOME", savedXdg);
}

// A paste onto a full disk imports nothing and says why; the last log is left as it was.
TEST_F(ImportTest, APasteOntoAFullDiskSaysWhy)
{
    SmallDisk disk(16);
    KELVARO_NEED_SMALL_DISK(disk);
    ui.warnings = false;
    ASSERT_TRUE(QDir().mkpath(workFolder()));
    // The import folder becomes a link to the small disk, so the paste log is written there.
    ASSERT_EQ(::symlink(QFile::encodeName(disk.path()).constData(), QFile::encodeName(impBoxFolder()).constData()), 0);
    // This paste succeeds and leaves "1 Old 1 1 1" as the log, for the check below.
    EXPECT_EQ(PasteBoxes(*dm, ui, "1 Old 1 1 1", order(0)), 1);
    ASSERT_TRUE(disk.fillLeaving(0));
    ui.shown.clear();

    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("1 Crate%1 10 20 30\n").arg(i);
    // The 2000 lines cannot be logged on the full disk, so nothing is imported. The earlier log
    // must survive unchanged, so a failed log write may not cut short the one already there.
    EXPECT_EQ(PasteBoxes(*dm, ui, text, order(0)), 0);
    ASSERT_EQ(ui.shownIndexes(), Indexes({ { msg::ClipboardLogError } }));
    const QString shown = ui.shown.front().compose(lang::MessageText);
    EXPECT_TRUE(shown.contains("No space left on device")) << shown.toStdString();
    EXPECT_EQ(storedKinds(), QStringList({ "Old" }));
    QFile log(pasteLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "1 Old 1 1 1");
}

} // namespace
