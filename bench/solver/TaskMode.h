#pragma once

#include <string>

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
};

// Prints one line per class and kind of task; returns the exit code (1 when a plan fails its check).
int runTaskMode(const TaskModeOptions& options);
