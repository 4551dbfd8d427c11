#pragma once

#include <QString>
#include <vector>

namespace solver {
struct LoadPlan;
}

namespace taskdb {

// The computations behind the calculated fields and the task totals, free of any table so that they can
// be checked by hand. Sums are 64-bit and double: a task's weights, volumes and costs easily leave 16 and
// 32 bits.

// A number in fixed notation with `digits` decimals, rounded to `precision` significant digits; a value
// with more than `precision` integer digits is written in exponent form (1.2346E+05). The decimal separator is
// the user's (DecimalText.h).
QString formatFixed(double value, int precision = 5, int digits = 2);
// part / whole x 100 in fixed notation, or "..." when whole is 0.
QString percentText(double part, double whole);

// A shown volume: the stored volume divided by the multiplier and the divisor, the quotient taken to
// single precision and rounded (halves to even); 1555555555 for anything that large.
int shownVolume(double wolume, int volMult, int volDivisor);
// The same for a task's volume sums, divided and rounded in double precision so that large totals keep
// their last digits.
qint64 shownTotalVolume(double wolume, int volMult, int volDivisor);

// Length, width and height as "L  W  H", every size whole (at most 22 characters for 16-bit sizes).
QString lhwText(qint64 length, qint64 width, qint64 height);

// The tare base height written in a container description as "TareBase[150]"; 0 when there is none.
struct TareBase {
    int value = 0;
    bool malformed = false; // a marker without "]" or without a whole number: value 0
};
TareBase ParseTareBase(const QString& descr);

// load / capacity x 100, or 0 when the capacity is 0 (the efficiencies of a loaded container).
double loadEfficiency(double load, double capacity);

// Height of the load in one container of a plan: the highest top (position plus placed extent along the
// height) over the placed box units 1..boxCount of that container; 0 when it holds none.
int loadTop(const solver::LoadPlan& plan, int boxCount, int contNo);

// The shown gross volume of a loaded container: its floor area times the height of its load plus the tare
// base. Returns false (field left empty) for a container without height.
bool grossVolume(int base, int top, double wolume, int height, int volMult, int volDivisor, int* shown);

// One container row of a task with the values the totals need.
struct ContainerRow {
    qint64 avail = 0;
    qint64 used = 0;
    qint64 loadWt = 0;
    double wolume = 0;
    double cost = 0;
};

// One box row of a task.
struct BoxRow {
    qint64 total = 0;
    qint64 placed = 0;
    qint64 weight = 0;
    double wolume = 0;
    double cost = 0;
};

struct ContainerSums {
    qint64 avail = 0, availWeight = 0, used = 0, usedWeight = 0;
    double availVolume = 0, usedVolume = 0, usedCost = 0;
};

struct BoxSums {
    qint64 total = 0, totalWeight = 0, placed = 0, placedWeight = 0;
    double totalVolume = 0, placedVolume = 0, placedCost = 0;
};

ContainerSums sumContainers(const std::vector<ContainerRow>& rows);
BoxSums sumBoxes(const std::vector<BoxRow>& rows);

} // namespace taskdb
