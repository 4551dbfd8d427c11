#include "taskdb/RunSettings.h"

#include "taskdb/DecimalText.h"

#include <algorithm>
#include <cmath>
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
        return exactDecimalText(stored.toDouble());
    default:
        return stored.toString();
    }
}

std::optional<RunSettingFault> outOfRangeSetting(const OptimizerSettings& opt, const StoredTaskField& storedField)
{
    // In the order of the settings page, each with the task field that stores it. The task has no field of its
    // own for the bind group factor: its Qw field holds Qg * 100 + Qw.
    struct Setting {
        OptRow row;
        std::int16_t OptimizerSettings::*value;
        SettingRange range;
        const char* field;
    };
    static constexpr Setting settings[] = {
        { OptRow::Intens, &OptimizerSettings::Intens, intensRange, "Power" },
        { OptRow::Time, &OptimizerSettings::Time, timeRange, "Time" },
        { OptRow::Rand, &OptimizerSettings::Rand, randRange, "Rand" },
        { OptRow::Qw, &OptimizerSettings::Qw, qwRange, "Qw" },
        { OptRow::Qc, &OptimizerSettings::Qc, qcRange, "Qc" },
        { OptRow::Qr, &OptimizerSettings::Qr, qrRange, "Qr" },
        { OptRow::BB, &OptimizerSettings::BB, gapRange, "BB" },
        { OptRow::BW, &OptimizerSettings::BW, gapRange, "BW" },
        { OptRow::Over, &OptimizerSettings::Over, overRange, "Over" },
        { OptRow::Qg, &OptimizerSettings::Qg, qgRange, "Qw" },
    };
    const OptimizerSettings fetched = storedField ? fetchedSettings(storedField) : OptimizerSettings {};
    for (const Setting& s : settings) {
        const std::int16_t value = opt.*s.value;
        if (s.range.contains(value))
            continue;
        // The field is shown as stored only when it holds something other than the whole 16-bit number it was
        // read as; a whole number shows the setting's own part of it.
        QString shown = QString::number(value);
        if (storedField && fetched.*s.value == value) {
            const QVariant stored = storedField(QString::fromLatin1(s.field));
            const QString storedText = storedValueText(stored);
            if (storedText != QString::number(storedSetting(stored)))
                shown = storedText;
        }
        return RunSettingFault { s.row, shown, s.range };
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
