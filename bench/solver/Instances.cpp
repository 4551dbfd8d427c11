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
    for (int p = 0; p < count && in; ++p) {
        Instance inst;
        long long seed = 0;
        int types = 0;
        in >> inst.number >> seed >> inst.length >> inst.width >> inst.height >> types;
        for (int t = 0; t < types; ++t) {
            int id, l, vl, w, vw, h, vh, n;
            in >> id >> l >> vl >> w >> vw >> h >> vh >> n;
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

} // namespace bench
