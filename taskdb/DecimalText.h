#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace taskdb {

// Numbers as the user reads and types them. Decimals follow the user's regional settings (Qt's default locale,
// which Qt takes from the system at start), not the language the program speaks: the language is a choice among
// four, switched at run time, while a user's habit of writing "12,5" or "12.5" (and the keypad's decimal key)
// comes with the system and with the other programs the user copies figures from. A number on the screen or in
// a report never carries thousands separators, so that the text a cell shows is the text its editor opens with
// and reads back unchanged. Files the program writes or reads (solution export, box import, settings) keep
// their own fixed forms and never pass through here.

// Typed decimals (costs) stay below this size either way. A 64-bit Float keeps about 15 significant digits: with
// the two decimals of a cost, 13 before the separator are all it keeps to the cent, and a longer figure would only
// widen its column (and the window) to show digits nobody typed.
inline constexpr double kTypedDecimalLimit = 1e13;

// The default locale with thousands separators left out of shown numbers and refused in typed ones.
QLocale decimalLocale();

// A decimal with exactly `decimals` digits after the separator ("0.00").
QString decimalText(double value, int decimals);
// A decimal with at most `decimals` digits after the separator, trailing zeros dropped ("0.##").
QString decimalTextUpTo(double value, int decimals);
// The shortest plain decimal (no exponent) that reads back as the same value: what an editor opens with.
QString exactDecimalText(double value);
// A whole number.
QString wholeText(qint64 value);
// A number written in the C form (digits, '.', '-', '+', 'E') in the user's form.
QString localizedNumber(const QString& cText);

// The text a stored value is shown and edited as: numbers in the user's form, everything else as it is.
QString valueText(const QVariant& value);

// What a typed text says as a number. Only the user's own form is read: plain decimals. A text that would be a number
// with its points, commas or blanks read another way ("1.500" on a system that writes "12,5") is refused as
// WrongSeparator rather than guessed at, so no text is ever read two ways; so is a number with an exponent ("1e39"):
// planners write plain decimals, and one slipped key in an exponent changes a cost beyond measure.
struct DecimalReading {
    // WrongSeparator: a number, but not written as a plain decimal in the user's form.
    enum Outcome { Number, Empty, NotANumber, WrongSeparator };
    Outcome outcome = NotANumber;
    double value = 0;
};
DecimalReading readDecimal(QStringView text);

} // namespace taskdb
