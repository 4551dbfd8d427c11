/*
 * Formats numbers for display and reads typed ones, all through decimalLocale(), so a shown value
 * and the text its editor reads back follow one convention. The formatters build on
 * QLocale::toString and pass their text through withoutNegativeZero, and valueText picks a
 * formatter by the variant's type. readDecimal accepts only plain decimals in that locale. It
 * tells a text that would parse under another separator convention, or with an exponent, apart
 * from one that is no number at all.
 */
#include "taskdb/DecimalText.h"

#include <algorithm>
#include <cmath>

namespace taskdb {

namespace {

    // No sign for a value that shows as zero.
    QString withoutNegativeZero(QString text, const QLocale& locale)
    {
        // Rounding can leave a sign on an all-zero text. For example, -0.001 with two decimals
        // gives "-0.00": stripping sign, point and zeros leaves nothing, so "0.00" is returned,
        // while "-0.50" keeps its "5" and its sign.
        const QString minus = locale.negativeSign();
        if (!text.startsWith(minus))
            return text;
        const QString zero = locale.zeroDigit();
        const QString digits = text.mid(minus.size()).remove(locale.decimalPoint()).remove(zero);
        return digits.isEmpty() ? text.mid(minus.size()) : text;
    }

    // Characters that separate groups of digits somewhere: a text holding one of them besides the user's decimal
    // separator was written for another convention.
    bool isSeparator(QChar c, const QLocale& locale)
    {
        static const QString separators = QStringLiteral(".,' \u00A0\u2009\u202F\u2019");
        // The user's own decimal point never counts, so it survives in the stripped text that
        // readDecimal tries again.
        return (separators.contains(c) || locale.groupSeparator().contains(c)) && !locale.decimalPoint().contains(c);
    }

} // namespace

QLocale decimalLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QString decimalText(double value, int decimals)
{
    const QLocale locale = decimalLocale();
    return withoutNegativeZero(locale.toString(value, 'f', decimals), locale);
}

QString decimalTextUpTo(double value, int decimals)
{
    const QLocale locale = decimalLocale();
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    // Zeros are chopped only after a separator: 2.50 with two decimals gives "2.5", and 3.00 gives
    // "3." and then "3". 100 keeps its zeros because it has no point.
    if (text.contains(point)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return withoutNegativeZero(text, locale);
}

QString exactDecimalText(double value)
{
    const QLocale locale = decimalLocale();
    // 'f' with FloatingPointShortest writes no exponent and the fewest digits that parse back to
    // the same double.
    return withoutNegativeZero(locale.toString(value, 'f', QLocale::FloatingPointShortest), locale);
}

QString wholeText(qint64 value) { return decimalLocale().toString(value); }

QString localizedNumber(const QString& cText)
{
    const QLocale locale = decimalLocale();
    const QString zero = locale.zeroDigit();
    const bool asciiDigits = zero == QLatin1String("0");
    QString text;
    text.reserve(cText.size());
    for (QChar c : cText) {
        // Each C character is mapped on its own. Digits are replaced only when the locale's zero
        // is not the ASCII one, and anything else, such as 'E', passes through unchanged.
        if (c == QLatin1Char('.'))
            text += locale.decimalPoint();
        else if (c == QLatin1Char('-'))
            text += locale.negativeSign();
        else if (c == QLatin1Char('+'))
            text += locale.positiveSign();
        else if (!asciiDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            text += locale.toString(c.digitValue());
        else
            text += c;
    }
    return text;
}

QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return exactDecimalText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return wholeText(value.toLongLong());
    default:
        return value.toString();
    }
}

DecimalReading readDecimal(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return { DecimalReading::Empty, 0 };
    const QLocale locale = decimalLocale();
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    // An overflowing text that parses as infinite is refused as NotANumber, the default outcome.
    if (ok && !std::isfinite(value))
        return {};
    // Digits, a sign and the separator make a plain decimal; a letter among them is an exponent.
    if (ok)
        return std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); })
            ? DecimalReading { DecimalReading::WrongSeparator, 0 }
            : DecimalReading { DecimalReading::Number, value };
    QString bare = trimmed;
    bare.removeIf([&](QChar c) { return isSeparator(c, locale); });
    // Only a text that lost some characters is tried again. If what is left parses to a finite
    // value, the input was a number written for another convention and is reported as
    // WrongSeparator, never read as a value.
    if (bare.size() != trimmed.size() && !bare.isEmpty()) {
        const double unseparated = locale.toDouble(bare, &ok);
        if (ok && std::isfinite(unseparated))
            return { DecimalReading::WrongSeparator, 0 };
    }
    return {};
}

} // namespace taskdb
