#include "taskdb/RunSettings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace taskdb {

namespace {

    // The settings a task row gives, as TaskOptFetch reads them.
    OptimizerSettings fetchedSettings(const StoredTaskField& storedField)
    {
        OptimizerSettings opt;
        opt.Intens = storedSetting(storedField(QStringLiteral("Power")));
        opt.Time = storedSetting(storedField(QStringLiteral("Time")));
        opt.Rand = storedSetting(storedField(QStringLiteral("Rand")));
        splitTaskQw(storedSetting(storedField(QStringLiteral("Qw"))), opt);
        opt.Qc = storedSetting(storedField(QStringLiteral("Qc")));
        opt.Qr = storedSetting(storedField(QStringLiteral("Qr")));
        opt.Over = storedSetting(storedField(QStringLiteral("Over")));
        opt.BB = storedSetting(storedField(QStringLiteral("BB")));
        opt.BW = storedSetting(storedField(QStringLiteral("BW")));
        return opt;
    }

} // namespace

QString storedValueText(const QVariant& stored)
{
    // An empty field reads as 0, as every stored number does.
    if (!stored.isValid() || stored.isNull())
        return QStringLiteral("0");
    switch (stored.typeId()) {
    case QMetaType::QString: {
        QString text;
        for (QChar c : stored.toString()) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                text += c;
        }
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    case QMetaType::QByteArray:
        return QStringLiteral("x'") + QString::fromLatin1(stored.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::Double:
        return QString::number(stored.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return stored.toString();
    }
}

std::optional<RunSettingFault> outOfRangeSetting(const OptimizerSettings& opt, const StoredTaskField& storedField)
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
    // The task row's field of each setting above, and what the row gives for it.
    const char* const fields[] = { "Power", "Time", "Rand", "Qw", "Qc", "Qr", "BB", "BW", "Over", "Qw" };
    const OptimizerSettings fetched = storedField ? fetchedSettings(storedField) : OptimizerSettings {};
    const std::int16_t fromRow[] = { fetched.Intens, fetched.Time, fetched.Rand, fetched.Qw, fetched.Qc, fetched.Qr,
        fetched.BB, fetched.BW, fetched.Over, fetched.Qg };
    for (std::size_t i = 0; i < std::size(settings); ++i) {
        const auto& s = settings[i];
        if (s.range.contains(s.value))
            continue;
        const bool stored = storedField && fromRow[i] == s.value;
        return RunSettingFault { s.row,
            stored ? storedValueText(storedField(QString::fromLatin1(fields[i]))) : QString::number(s.value), s.range };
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
