/*
 * Turns stored task values into the text and numbers the calculated fields show, and adds
 * container and box rows up into task totals. Every volume is divided by one divisor (the
 * multiplier times the divisor, or 1 when that product is not positive) before it is rounded.
 * formatFixed first rounds to significant digits, then pads to a fixed count of decimals. The
 * functions keep no state and may be called in any order.
 */
#include "taskdb/CalcFields.h"

#include "solver/LoadPlan.h"
#include "solver/Round.h"
#include "taskdb/DecimalText.h"
#include "taskdb/Volume.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace taskdb {

namespace {

    // A zero or negative multiplier or divisor gives 1, so a volume is never divided by zero or
    // turned negative by the settings.
    double divisorOf(int volMult, int volDivisor)
    {
        const double divisor = double(volMult) * double(volDivisor);
        return divisor > 0 ? divisor : 1.0;
    }

} // namespace

QString formatFixed(double value, int precision, int digits)
{
    if (!std::isfinite(value))
        return QStringLiteral("...");
    precision = std::clamp(precision, 1, 17);
    digits = std::clamp(digits, 0, 17);
    // Rounding to the significant digits first decides how many integer digits the number has. (QString's own
    // formatting: the C library's would follow whatever locale the process set.)
    const QString scientific = QString::number(value, 'e', precision - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = e >= 0 ? scientific.mid(e + 1).toInt() : 0;
    // Example: 123456 with precision 5 reads as 1.2346e+05, exponent 5; six integer digits exceed
    // five, so it is written 1.2346E+05. 99999.7 rounds up to 1.0000e+05 and takes this form too.
    if (value != 0 && exponent + 1 > precision) {
        const QString mantissa = scientific.left(e);
        const QString power = QString::number(std::abs(exponent)).rightJustified(std::max(digits, 1), QLatin1Char('0'));
        return localizedNumber(mantissa + QLatin1Char('E') + QLatin1Char(exponent < 0 ? '-' : '+') + power);
    }
    // The decimals left after the integer digits, held to 0..digits and padded with zeros: 1234.5
    // gets 1 decimal, "1234.5", then "1234.50"; 12345.6 gets none, "12346", then "12346.00".
    const int decimals = value == 0 ? digits : std::clamp(precision - (exponent + 1), 0, digits);
    QString text = QString::number(value, 'f', decimals);
    if (decimals < digits) {
        if (decimals == 0)
            text += QLatin1Char('.');
        text += QString(digits - decimals, QLatin1Char('0'));
    }
    // A tiny negative value rounds to zero: no sign for it.
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
            return c == QLatin1Char('0') || c == QLatin1Char('.');
        }))
        text.remove(0, 1);
    return localizedNumber(text);
}

QString percentText(double part, double whole)
{
    if (whole == 0)
        return QStringLiteral("...");
    return formatFixed(part / whole * 100.0);
}

int shownVolume(double wolume, int volMult, int volDivisor)
{
    return FloatToIntChecked(float(wolume / divisorOf(volMult, volDivisor)));
}

qint64 shownTotalVolume(double wolume, int volMult, int volDivisor)
{
    // NaN becomes 0, and anything at or past ±kVolumeOverflow is held there, so roundEven only
    // sees values inside that range.
    const double shown = wolume / divisorOf(volMult, volDivisor);
    if (std::isnan(shown))
        return 0;
    if (shown >= double(kVolumeOverflow))
        return kVolumeOverflow;
    if (shown <= -double(kVolumeOverflow))
        return -kVolumeOverflow;
    return solver::roundEven(shown);
}

QString lhwText(qint64 length, qint64 width, qint64 height)
{
    // Only shown, never read back: every size whole (cut to four digits, 12032 read as 1203).
    const QString blanks = QStringLiteral("  ");
    return QString::number(length) + blanks + QString::number(width) + blanks + QString::number(height);
}

TareBase ParseTareBase(const QString& descr)
{
    static const QString marker = QStringLiteral("TareBase[");
    // Only the first marker counts. Without one the value is 0 and not malformed; "TareBase[150]"
    // gives 150.
    const qsizetype at = descr.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    // The closing bracket is looked for from the second character of the number on.
    const qsizetype close = descr.indexOf(QLatin1Char(']'), start + 1);
    if (close < 0)
        return { 0, true };
    bool ok = false;
    const int value = descr.mid(start, close - start).toInt(&ok);
    if (!ok)
        return { 0, true };
    return { value, false };
}

double loadEfficiency(double load, double capacity) { return capacity == 0 ? 0.0 : load / capacity * 100.0; }

int loadTop(const solver::LoadPlan& plan, int boxCount, int contNo)
{
    int top = 0;
    // Units are numbered from 1 and never read past BoxSlots - 1, however large boxCount is; a
    // boxCount below 1 gives 0.
    const int last = std::min(boxCount, solver::BoxSlots - 1);
    for (int n = 1; n <= last; ++n) {
        if (plan.ContNo[size_t(n)] == contNo)
            top = std::max(top, int(plan.PosZ[size_t(n)]) + int(plan.PosHh[size_t(n)]));
    }
    return top;
}

bool grossVolume(int base, int top, double wolume, int height, int volMult, int volDivisor, int* shown)
{
    // A container without height leaves *shown untouched, because its volume cannot be spread over
    // a unit of height.
    if (height <= 0)
        return false;
    // wolume / height is the volume of one unit of height, taken times the tare base plus the load
    // top. Example: 1000000 over height 100 is 10000 a unit; base 10 and top 40 give 500000 before
    // the divisor.
    const double loadHeight = double(base) + double(top);
    *shown = FloatToIntChecked(float(loadHeight * (wolume / height) / divisorOf(volMult, volDivisor)));
    return true;
}

ContainerSums sumContainers(const std::vector<ContainerRow>& rows)
{
    ContainerSums s;
    for (const ContainerRow& r : rows) {
        // Counts times per-unit weights stay 64-bit; volumes and costs are summed in double.
        s.avail += r.avail;
        s.availWeight += r.avail * r.loadWt;
        s.availVolume += double(r.avail) * r.wolume;
        s.used += r.used;
        s.usedWeight += r.used * r.loadWt;
        s.usedVolume += double(r.used) * r.wolume;
        s.usedCost += double(r.used) * r.cost;
    }
    return s;
}

BoxSums sumBoxes(const std::vector<BoxRow>& rows)
{
    BoxSums s;
    for (const BoxRow& r : rows) {
        s.total += r.total;
        s.totalWeight += r.total * r.weight;
        s.totalVolume += double(r.total) * r.wolume;
        s.placed += r.placed;
        s.placedWeight += r.placed * r.weight;
        s.placedVolume += double(r.placed) * r.wolume;
        s.placedCost += double(r.placed) * r.cost;
    }
    return s;
}

} // namespace taskdb
