#pragma once

#include "taskdb/SolverGlue.h"

namespace taskdb {

// Runs a solver run on a worker thread and keeps the calling thread, the GUI thread, pumping events
// meanwhile, so that the progress window stays alive and Esc reaches the run. The run sees a progress
// sink that only records what it shows; the calling thread hands the latest texts, bars and repaints to
// in.progress and the Esc flag back, so no window is touched off the GUI thread. Returns when the run
// has ended; an exception of the run is thrown again here.
RunOutcome RunOnWorkerThread(const SolverRun& run, RunInput& in);

} // namespace taskdb
