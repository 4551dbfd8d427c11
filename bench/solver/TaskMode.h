#pragma once

#include <string>
#include <vector>

// The whole-task mode of kelvaro-bench: BR instances as tasks through the solver's public entry.
struct TaskModeOptions {
    std::string dir;
    int firstClass = 1;
    int lastClass = 7;
    int first = 0; // 0: all instances
    int power = 5;
    double timeSeconds = 0; // 0: the program's default of 555 s
    int overPercent = 25;
    int seed = 1;
    int threads = 1; // other than 1: every task also on one thread, for the speed-up and the comparison
    bool relaxed = false; // the relaxed support rule in place of the strict one the program plans with
    bool fingerprint = false; // task mode: also a fingerprint line per task
};

// Prints one line per class and kind of task, with how well the boxes rest on one another (the least share of a
// box's base that is carried, and how many boxes have their base centre outside the rectangle and outside the
// convex hull of the carried parts); returns the exit code (1 when a plan fails its check).
int runTaskMode(const TaskModeOptions& options);

// The largest task the program takes: three container types of four units and 1000 boxes of 20 kinds.
// Prints its time on the given threads and on one, and exits non-zero when the plans differ.
int runLargeTask(const TaskModeOptions& options);

// The furniture shipment of bench/data/tasks in its large form: 32 kinds scaled to 1000 boxes, four units
// each of a 20-foot, a 40-foot and a 40-foot high-cube container, solved through the solver's public entry
// once per intensity with the program's other default settings.
struct FurnitureOptions {
    std::string dir; // folder of furniture-boxes.csv
    std::vector<int> intensities { 5, 20, 50 };
    double timeSeconds = 555; // the time limit of every run
    int seed = 1;
    int threads = 1;
    bool fingerprint = false; // also a fingerprint line per run
    bool relaxed = false;
};

// Prints one line per intensity: time, whether the run finished inside its limit, packings per second,
// containers used, boxes placed and the plan's fingerprint. Returns the exit code (1 when a plan fails
// its check, 2 when the task cannot be read).
int runFurnitureTask(const FurnitureOptions& options);
