#include "taskdb/RunSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taskdb {

std::optional<RunSettingFault> outOfRangeSetting(const OptimizerSettings& opt)
{
    // In the order of the settings page.
    const struct {
        OptRow row;
        std::int16_t value;
        SettingRange range;
    } settings[] = {
        { OptRow::Intens, opt.Intens, intensRange },
        { OptRow::Time, opt.Time, timeRange },
        { OptRow::Rand, opt.Rand, randRange },
        { OptRow::Qw, opt.Qw, qwRange },
        { OptRow::Qc, opt.Qc, qcRange },
        { OptRow::Qr, opt.Qr, qrRange },
        { OptRow::BB, opt.BB, gapRange },
        { OptRow::BW, opt.BW, gapRange },
        { OptRow::Over, opt.Over, overRange },
        { OptRow::Qg, opt.Qg, qgRange },
    };
    for (const auto& s : settings) {
        if (!s.range.contains(s.value))
            return RunSettingFault { s.row, s.value, s.range };
    }
    return std::nullopt;
}

std::int16_t storedSetting(const QVariant& stored)
{
    constexpr std::int64_t low = std::numeric_limits<std::int16_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int16_t>::max();
    if (!stored.isValid() || stored.isNull())
        return 0;
    std::int64_t value = 0;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        value = stored.toLongLong();
        break;
    case QMetaType::Bool:
        value = stored.toBool() ? 1 : 0;
        break;
    case QMetaType::Double: {
        const double d = stored.toDouble();
        if (!std::isfinite(d) || d != std::floor(d))
            return std::int16_t(low);
        value = d < double(low) ? low : (d > double(high) ? high : std::int64_t(d));
        break;
    }
    default:
        return std::int16_t(low);
    }
    return std::int16_t(std::clamp(value, low, high));
}

} // namespace taskdb
