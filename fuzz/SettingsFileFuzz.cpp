// The settings file reader on any text: it must never fail, and whatever it accepts must be a file that the
// program could have written, reading back to the same settings.

#include "taskdb/OptimizerSettings.h"
#include "taskdb/SettingsFile.h"

#include <cstdlib>

using namespace taskdb;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool inRange(const OptimizerSettings& o)
{
    return intensRange.contains(o.Intens) && timeRange.contains(o.Time) && randRange.contains(o.Rand)
        && qwRange.contains(o.Qw) && qgRange.contains(o.Qg) && qcRange.contains(o.Qc) && qrRange.contains(o.Qr)
        && overRange.contains(o.Over) && gapRange.contains(o.BB) && gapRange.contains(o.BW);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    ProgramSettings read;
    const IniReadResult result = parseIni(text, read);
    require(result.status != IniReadStatus::NotReadable);
    require((result.status == IniReadStatus::Ok) == (result.badLine == 0));
    // Whatever the text, every optimizer setting is in its range; a damaged file resets them all.
    require(inRange(read.ActiveOpt));
    if (result.status != IniReadStatus::Ok)
        require(read.ActiveOpt == OptimizerSettings {} && read.SavedTaskID == 0 && read.Language == 0);
    // What was read writes back to a file that reads the same.
    ProgramSettings again;
    const IniReadResult second = parseIni(iniText(read), again);
    require(second.status == IniReadStatus::Ok);
    require(again == read);
    return 0;
}
