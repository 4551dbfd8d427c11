/*
 * Parses the benchmark's text inputs (BR instance files, the best-known volume table and
 * comma-separated box lists) and formats the mean gap; each reader fills a caller's container and
 * nothing is shared between them.
 */
#include "bench/solver/Instances.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

bool readInstances(const std::string& path, int first, std::vector<Instance>& out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    int count = 0;
    in >> count;
    // Every instance up to the stated count is parsed even when only the first ones are kept, so a
    // damaged later instance still makes the call fail; instances already appended stay in out.
    for (int p = 0; p < count && in; ++p) {
        Instance inst;
        long long seed = 0;
        int types = 0;
        in >> inst.number >> seed >> inst.length >> inst.width >> inst.height >> types;
        for (int t = 0; t < types; ++t) {
            int id, l, vl, w, vw, h, vh, n;
            in >> id >> l >> vl >> w >> vw >> h >> vh >> n;
            // A side may stand only when its flag is exactly 1; the type id is read but not kept.
            inst.types.push_back({ l, w, h, vl == 1, vw == 1, vh == 1, n });
        }
        if (!in)
            return false;
        if (first == 0 || p < first)
            out.push_back(inst);
    }
    return true;
}

BestKnown readBestKnown(const std::string& dir)
{
    BestKnown best;
    std::ifstream in(dir + "/best-known.csv");
    std::string line;
    // The first line is the header; lines lacking three fields are skipped and a repeated key
    // keeps its last value.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::string cls, num, vol;
        if (std::getline(s, cls, ',') && std::getline(s, num, ',') && std::getline(s, vol))
            best[{ cls, std::atoi(num.c_str()) }] = std::atof(vol.c_str());
    }
    return best;
}

std::string gapText(double gapSum, int gapCount)
{
    if (gapCount <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", gapSum / gapCount);
    return text;
}

bool readBoxList(const std::string& path, std::vector<ListedKind>& out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        // Strips a trailing carriage return so files with CRLF endings parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string field; std::getline(s, field, ',');)
            fields.push_back(field);
        if (fields.size() < 10)
            return false;
        ListedKind k;
        k.quantity = std::atoi(fields[0].c_str());
        k.name = fields[1];
        k.length = std::atoi(fields[2].c_str());
        k.width = std::atoi(fields[3].c_str());
        k.height = std::atoi(fields[4].c_str());
        k.weight = std::atoi(fields[5].c_str());
        k.turnOn = std::atoi(fields[7].c_str()) != 0;
        k.onSide = std::atoi(fields[8].c_str()) != 0;
        k.onBack = std::atoi(fields[9].c_str()) != 0;
        out.push_back(k);
    }
    // Checks the whole of out, so rows added by an earlier call also count.
    return !out.empty();
}

} // namespace bench
