#pragma once

#include "taskdb/OptimizerSettings.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

namespace taskdb {

// A run setting outside the range of its field; messages name it by its row's caption on the settings page.
struct RunSettingFault {
    OptRow row = OptRow::Intens;
    QString value; // as stored when it came from a task row: "65541", "'10mm'", "5.5"
    SettingRange range;
};

// A field of the current task row as stored (tasks' Power, Time, Rand, Qw, Qc, Qr, BB, BW, Over).
using StoredTaskField = std::function<QVariant(const QString& field)>;

// The first setting of opt outside its field's range, or nothing when every setting fits. When opt was
// fetched from a task row (storedField gives that row's fields), a value that came from the row is shown as
// the row stores it, not as the 16-bit value it was pinned to.
std::optional<RunSettingFault> outOfRangeSetting(
    const OptimizerSettings& opt, const StoredTaskField& storedField = nullptr);

// A stored value as a message shows it: numbers as they are (an empty field as 0), text in quotes with
// control characters written as \xNN, bytes as x'..'.
QString storedValueText(const QVariant& stored);

// A task row's stored setting as a 16-bit value. A value that does not fit is pinned to the nearer end of
// the 16-bit range (never wrapped into a harmless-looking one), and text or a fraction becomes the lowest
// value, so that the range check before a run refuses it.
std::int16_t storedSetting(const QVariant& stored);

} // namespace taskdb
