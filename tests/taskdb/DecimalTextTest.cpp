#include "taskdb/DecimalText.h"
#include "taskdb/CalcFields.h"
#include "taskdb/Dataset.h"
#include "taskdb/Messages.h"
#include "taskdb/RunSettings.h"
#include "tests/support/TestLocale.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace taskdb;

namespace {

QLocale english() { return QLocale(QLocale::English, QLocale::UnitedStates); }

const char* outcomeName(DecimalReading::Outcome o)
{
    switch (o) {
    case DecimalReading::Number:
        return "Number";
    case DecimalReading::Empty:
        return "Empty";
    case DecimalReading::NotANumber:
        return "NotANumber";
    case DecimalReading::WrongSeparator:
        return "WrongSeparator";
    }
    return "?";
}

// A typed text read in one locale: only the user's own form is a number; a text that another convention would
// read as a number is refused as such, never taken one way or the other.
struct ReadingCase {
    const char* name;
    QLocale locale;
    const char* text;
    DecimalReading::Outcome outcome;
    double value = 0;
};

class DecimalReadingTest : public ::testing::TestWithParam<ReadingCase> { };

TEST_P(DecimalReadingTest, ReadsOnlyTheUsersForm)
{
    const ReadingCase& c = GetParam();
    ScopedLocale locale(c.locale);
    const DecimalReading r = readDecimal(QString::fromUtf8(c.text));
    EXPECT_STREQ(outcomeName(r.outcome), outcomeName(c.outcome));
    if (c.outcome == DecimalReading::Number) {
        EXPECT_EQ(r.value, c.value);
    }
}

using O = DecimalReading::Outcome;

INSTANTIATE_TEST_SUITE_P(Texts, DecimalReadingTest,
    ::testing::Values(ReadingCase { "CPoint", QLocale::c(), "12.5", O::Number, 12.5 },
        ReadingCase { "CBlanksAround", QLocale::c(), "  64 ", O::Number, 64 },
        ReadingCase { "CNegative", QLocale::c(), "-3.25", O::Number, -3.25 },
        // Planners type plain decimals: an exponent is another form ("1e39" was taken as a cost 40 digits long).
        ReadingCase { "CExponent", QLocale::c(), "1e3", O::WrongSeparator },
        ReadingCase { "CLargeExponent", QLocale::c(), "1e39", O::WrongSeparator },
        ReadingCase { "CUpperExponent", QLocale::c(), "2.5E-2", O::WrongSeparator },
        ReadingCase { "CComma", QLocale::c(), "12,5", O::WrongSeparator },
        ReadingCase { "CGroupedThousands", QLocale::c(), "1,500", O::WrongSeparator },
        ReadingCase { "CLetters", QLocale::c(), "12a32", O::NotANumber },
        ReadingCase { "CInfinity", QLocale::c(), "inf", O::NotANumber },
        ReadingCase { "CNothing", QLocale::c(), "   ", O::Empty },
        ReadingCase { "EnglishGroupedDecimal", english(), "1,500.5", O::WrongSeparator },
        ReadingCase { "EnglishPoint", english(), "12.5", O::Number, 12.5 },
        ReadingCase { "GermanComma", germanLocale(), "12,5", O::Number, 12.5 },
        ReadingCase { "GermanNegative", germanLocale(), "-0,5", O::Number, -0.5 },
        ReadingCase { "GermanWhole", germanLocale(), "1500", O::Number, 1500 },
        // Fifteen hundred to a German reader, one and a half to an English one: neither.
        ReadingCase { "GermanThousandsPoint", germanLocale(), "1.500", O::WrongSeparator },
        ReadingCase { "GermanPoint", germanLocale(), "12.5", O::WrongSeparator },
        ReadingCase { "GermanGroupedDecimal", germanLocale(), "1.500,5", O::WrongSeparator },
        ReadingCase { "GermanBlankGroups", germanLocale(), "1 500", O::WrongSeparator },
        ReadingCase { "GermanLetters", germanLocale(), "zwölf", O::NotANumber },
        ReadingCase { "GermanNotANumber", germanLocale(), "nan", O::NotANumber },
        ReadingCase { "GermanExponent", germanLocale(), "1,5e3", O::WrongSeparator },
        ReadingCase { "FrenchComma", frenchLocale(), "12,5", O::Number, 12.5 },
        ReadingCase { "FrenchPoint", frenchLocale(), "12.5", O::WrongSeparator },
        ReadingCase { "FrenchNarrowBlankGroups", frenchLocale(), "1\u202F500", O::WrongSeparator },
        ReadingCase { "FrenchBlankGroups", frenchLocale(), "1 500,5", O::WrongSeparator }),
    [](const ::testing::TestParamInfo<ReadingCase>& p) { return std::string(p.param.name); });

// Shown decimals: the user's separator, never a thousands separator, whatever the size.
TEST(DecimalText, ShownNumbersTakeTheUsersSeparatorAndNoGroups)
{
    struct Case {
        QLocale locale;
        double value;
        const char* fixed2; // "0.00"
        const char* upTo2; // "0.##"
        const char* exact; // an editor's text
    };
    const Case cases[] = {
        { QLocale::c(), 150.5, "150.50", "150.5", "150.5" },
        { QLocale::c(), 12.345, "12.35", "12.35", "12.345" },
        { QLocale::c(), -0.001, "0.00", "0", "-0.001" },
        { germanLocale(), 150.5, "150,50", "150,5", "150,5" },
        { germanLocale(), 1234567.25, "1234567,25", "1234567,25", "1234567,25" },
        { germanLocale(), 80, "80,00", "80", "80" },
        { germanLocale(), -4, "-4,00", "-4", "-4" },
        { frenchLocale(), 1234567.25, "1234567,25", "1234567,25", "1234567,25" },
        { english(), 1234567.25, "1234567.25", "1234567.25", "1234567.25" },
    };
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString() + " " + std::to_string(c.value));
        EXPECT_EQ(decimalText(c.value, 2), QString::fromUtf8(c.fixed2));
        EXPECT_EQ(decimalTextUpTo(c.value, 2), QString::fromUtf8(c.upTo2));
        EXPECT_EQ(exactDecimalText(c.value), QString::fromUtf8(c.exact));
    }
    ScopedLocale german(germanLocale());
    EXPECT_EQ(wholeText(12032), "12032");
    EXPECT_EQ(valueText(QVariant(12032)), "12032");
    EXPECT_EQ(valueText(QVariant(2.5)), "2,5");
    EXPECT_EQ(valueText(QVariant(QStringLiteral("12.5"))), "12.5"); // a text stays as it is
    EXPECT_EQ(storedValueText(QVariant(5.5)), "5,5"); // a task's setting stored as a fraction, in its message
}

// What an editor opens with reads back as the very value it shows, in every locale: editing a cell and leaving
// it unchanged changes nothing.
TEST(DecimalText, EveryEditorTextReadsBackAsItsValue)
{
    const double values[] = { 0.1 + 0.2, 12.5, -12.5, 1234567.5, 12.345, 1e-7, 1e20, 0, 1.0 / 3.0 };
    for (const QLocale& l : { QLocale::c(), english(), germanLocale(), frenchLocale() }) {
        ScopedLocale locale(l);
        for (double v : values) {
            const QString text = exactDecimalText(v);
            const DecimalReading r = readDecimal(text);
            EXPECT_EQ(r.outcome, DecimalReading::Number) << l.name().toStdString() << " " << text.toStdString();
            EXPECT_EQ(r.value, v) << l.name().toStdString() << " " << text.toStdString();
        }
    }
}

// A typed text stored into a field: a decimal in the user's form is taken, a text with a separator of another
// convention is refused with the message that says how to write it (a whole-number field took "1.000" as 1).
struct TypedFieldCase {
    const char* name;
    QLocale locale;
    FieldType type;
    const char* text;
    bool accepted;
    QVariant stored; // when accepted
    bool separatorMessage = false; // when refused: the separator message, else the field's own
};

class TypedFieldTest : public ::testing::TestWithParam<TypedFieldCase> { };

TEST_P(TypedFieldTest, TakesTheUsersDecimalsAndRefusesOtherSeparators)
{
    const TypedFieldCase& c = GetParam();
    ScopedLocale locale(c.locale);
    FieldDef field;
    field.name = QStringLiteral("Cost");
    field.type = c.type;
    QVariant out;
    QString error;
    EXPECT_EQ(Dataset::convert(field, QString::fromUtf8(c.text), &out, &error), c.accepted) << error.toStdString();
    if (c.accepted) {
        EXPECT_EQ(out, c.stored);
    } else if (c.separatorMessage) {
        EXPECT_EQ(error, decimalFormText(QStringLiteral("Cost")));
    } else {
        EXPECT_NE(error, decimalFormText(QStringLiteral("Cost")));
        EXPECT_FALSE(error.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedFieldTest,
    ::testing::Values(TypedFieldCase { "GermanCost", germanLocale(), FieldType::Float, "12,5", true, 12.5 },
        TypedFieldCase { "GermanCostWithPoint", germanLocale(), FieldType::Float, "12.5", false, {}, true },
        TypedFieldCase { "GermanCostWithThousands", germanLocale(), FieldType::Float, "1.500", false, {}, true },
        TypedFieldCase { "GermanCostLetters", germanLocale(), FieldType::Float, "12a", false, {}, false },
        TypedFieldCase { "GermanLengthWithThousands", germanLocale(), FieldType::SmallInt, "1.000", false, {}, true },
        TypedFieldCase { "GermanLengthWholeDecimal", germanLocale(), FieldType::SmallInt, "12,0", true, 12 },
        TypedFieldCase { "GermanLengthFraction", germanLocale(), FieldType::SmallInt, "12,5", false, {}, false },
        TypedFieldCase { "GermanLoadWeight", germanLocale(), FieldType::Integer, "28200", true, 28200 },
        TypedFieldCase { "FrenchCost", frenchLocale(), FieldType::Float, "0,75", true, 0.75 },
        TypedFieldCase { "CCost", QLocale::c(), FieldType::Float, "2.5", true, 2.5 },
        TypedFieldCase { "CCostWithComma", QLocale::c(), FieldType::Float, "2,5", false, {}, true },
        TypedFieldCase { "CCostWithExponent", QLocale::c(), FieldType::Float, "1e39", false, {}, true },
        TypedFieldCase { "CLengthWithExponent", QLocale::c(), FieldType::SmallInt, "1e3", false, {}, true },
        TypedFieldCase { "CLengthWithThousands", QLocale::c(), FieldType::SmallInt, "1,000", false, {}, true },
        TypedFieldCase { "CLengthWholeDecimal", QLocale::c(), FieldType::SmallInt, "12.0", true, 12 }),
    [](const ::testing::TestParamInfo<TypedFieldCase>& p) { return std::string(p.param.name); });

// The message names the user's separator and shows a number in the user's form.
TEST(DecimalText, TheSeparatorMessageShowsTheUsersForm)
{
    ScopedLocale german(germanLocale());
    EXPECT_EQ(decimalFormText(QStringLiteral("Cost")),
        QStringLiteral("'Cost' must be written with \",\" before the decimals and without thousands separators, as in "
                       "1234,5."));
}

// The task page's totals (utilization, net cost) take the user's separator, in fixed and in exponent form.
TEST(DecimalText, TotalsTakeTheUsersSeparator)
{
    ScopedLocale german(germanLocale());
    EXPECT_EQ(formatFixed(80.0 / 1500.0 * 100.0), "5,33");
    EXPECT_EQ(formatFixed(-4), "-4,00");
    EXPECT_EQ(formatFixed(123456), "1,2346E+05");
    EXPECT_EQ(percentText(1, 4), "25,00");
    EXPECT_EQ(percentText(1, 0), "...");
}

// The C library's locale is the process's (a window program sets it from the environment), not the user's chosen
// form: it must not slip into a total.
TEST(DecimalText, TheCLibrarysLocaleDoesNotReachTheTotals)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    const QString exponent = formatFixed(123456);
    const QString fixed = formatFixed(5.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(exponent, "1.2346E+05");
    EXPECT_EQ(fixed, "5.50");
}

} // namespace
