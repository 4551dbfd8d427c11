#pragma once

#include "taskdb/OptimizerSettings.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace taskdb {

// A run setting outside the range of its field; messages name it by its row's caption on the settings page.
struct RunSettingFault {
    OptRow row = OptRow::Intens;
    std::int64_t value = 0;
    SettingRange range;
};

// The first setting of opt outside its field's range, or nothing when every setting fits.
std::optional<RunSettingFault> outOfRangeSetting(const OptimizerSettings& opt);

// A task row's stored setting as a 16-bit value. A value that does not fit is pinned to the nearer end of
// the 16-bit range (never wrapped into a harmless-looking one), and text or a fraction becomes the lowest
// value, so that the range check before a run refuses it.
std::int16_t storedSetting(const QVariant& stored);

} // namespace taskdb
