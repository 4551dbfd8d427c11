#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// The BR container-loading instances and their best-known results, as the benchmark modes read them.
namespace bench {

struct BoxType {
    int length, width, height;
    bool lengthUp, widthUp, heightUp; // this side may stand vertical
    int count;
};

struct Instance {
    int number = 0;
    int length = 0, width = 0, height = 0;
    std::vector<BoxType> types;
};

// Reads the instances of one BRk.txt file, the first `first` of them (all for 0). False when the file
// cannot be read or ends inside an instance.
bool readInstances(const std::string& path, int first, std::vector<Instance>& out);

// best-known.csv of the folder (class,instance,volume) keyed by class name and instance number; empty
// when the folder has none.
using BestKnown = std::map<std::pair<std::string, int>, double>;
BestKnown readBestKnown(const std::string& dir);

// The mean gap in points as printed, or "-" when no instance had a best-known result.
std::string gapText(double gapSum, int gapCount);

// One row of a box list in the program's import format: sizes in length units, weight in weight units.
struct ListedKind {
    int quantity = 0;
    std::string name;
    int length = 0, width = 0, height = 0;
    int weight = 0;
    bool turnOn = true, onSide = false, onBack = false;
};

// Reads a comma-separated box list with a header line (Qty, Kind, Length, Width, Height, Weight, Mark,
// TurnOn, OnSide, OnBack). False when the file cannot be read or a row is incomplete.
bool readBoxList(const std::string& path, std::vector<ListedKind>& out);

} // namespace bench
