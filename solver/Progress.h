#pragma once

#include <string>

namespace solver {

// The progress window's texts that the solver writes. The windows fill them from the caption table of
// the active language; the defaults are the English captions, valid before any language is applied.
struct ProgressTexts {
    std::string pleaseWait = "Please wait"; // after a run
    std::string sec = "sec"; // unit after every time value
    std::string escToAbort = "Esc to abort"; // during a run
    std::string packingProgress = "Packing progress...";
    std::string run = "Run"; // first word of the final time text
    std::string aborted = "Aborted...";
};

// What a solver run shows while it works, and the Esc flag it reads. The solver does not own the
// window: the GUI implements this, tests and benchmarks use NullProgress. The solver calls
// processEvents() only at its progress points; that is where a pressed Esc becomes visible.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    virtual void setOuterPosition(int percent) = 0; // whole job, 0..100
    virtual void setInnerPosition(int percent) = 0; // one packing search; may pass 100
    virtual void setInnerVisible(bool visible) = 0; // inner bar
    virtual void setTimeVisible(bool visible) = 0; // elapsed time text
    virtual void setWaitText(const std::string& text) = 0;
    virtual void setPhaseText(const std::string& text) = 0;
    virtual void setTimeText(const std::string& text) = 0;
    virtual void repaint() = 0;
    virtual void processEvents() = 0;

    virtual bool escAbort() const = 0;
    virtual void setEscAbort(bool abort) = 0;
};

// Shows nothing. A test can stop a run at a chosen progress point with abortAtEventsCall.
class NullProgress : public ProgressSink {
public:
    void setOuterPosition(int percent) override { outerPosition = percent; }
    void setInnerPosition(int percent) override { innerPosition = percent; }
    void setInnerVisible(bool visible) override { innerVisible = visible; }
    void setTimeVisible(bool visible) override { timeVisible = visible; }
    void setWaitText(const std::string& text) override { waitText = text; }
    void setPhaseText(const std::string& text) override { phaseText = text; }
    void setTimeText(const std::string& text) override { timeText = text; }
    void repaint() override { }
    void processEvents() override
    {
        ++eventsCalls;
        if (abortAtEventsCall > 0 && eventsCalls >= abortAtEventsCall)
            m_escAbort = true;
    }
    bool escAbort() const override { return m_escAbort; }
    void setEscAbort(bool abort) override { m_escAbort = abort; }

    int outerPosition = 0;
    int innerPosition = 0;
    bool innerVisible = false;
    bool timeVisible = false;
    std::string waitText;
    std::string phaseText;
    std::string timeText;
    long eventsCalls = 0;
    long abortAtEventsCall = 0; // 0: never

private:
    bool m_escAbort = false;
};

// Seconds with one decimal, as the progress window shows elapsed times.
std::string formatSeconds(double seconds);

} // namespace solver
