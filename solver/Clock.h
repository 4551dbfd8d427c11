#pragma once

namespace solver {

// The solver's time source, in milliseconds. Only differences are used, for run starts, elapsed
// times and time budgets. Tests inject a clock that stands still (a run bounded by effort alone) or
// one that jumps (to reach a time budget at a chosen point).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() = 0;
};

// The wall clock.
class SystemClock final : public Clock {
public:
    double nowMs() override;
};

// Stands still unless moved; every reading first adds stepMs, so a test can make time pass per reading.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double startMs = 0.0, double stepMs = 0.0)
        : m_nowMs(startMs)
        , m_stepMs(stepMs)
    {
    }
    double nowMs() override
    {
        m_nowMs += m_stepMs;
        ++readings;
        return m_nowMs;
    }
    void advance(double ms) { m_nowMs += ms; }
    void setStep(double stepMs) { m_stepMs = stepMs; }

    long readings = 0;

private:
    double m_nowMs;
    double m_stepMs;
};

// The process-wide wall clock, for callers that do not inject one.
Clock& systemClock();

} // namespace solver
