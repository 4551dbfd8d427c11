#pragma once

#include <cstdint>

namespace taskdb {

// Bounds of one optimizer setting, shared by the settings page and the settings file so that the file never
// hands the solver a value the page could not have produced.
struct SettingRange {
    std::int32_t min;
    std::int32_t max;
    constexpr bool contains(std::int64_t value) const { return value >= min && value <= max; }
};

inline constexpr SettingRange intensRange { 0, 20 };
inline constexpr SettingRange timeRange { 5, 5555 }; // seconds
inline constexpr SettingRange randRange { 1, 555 };
inline constexpr SettingRange qwRange { 0, 95 }; // percent
inline constexpr SettingRange qgRange { 0, 9 };
inline constexpr SettingRange qcRange { 0, 100 }; // percent
inline constexpr SettingRange qrRange { 0, 100 }; // percent
inline constexpr SettingRange overRange { 0, 100 }; // percent
inline constexpr SettingRange gapRange { 0, 5000 }; // length units, for BB and BW

// The rows of the optimizer settings page, in the order the page shows them.
enum class OptRow { Intens, Time, Rand, Qw, Qc, Qr, Last, BB, BW, Over, Qg };

// The optimizer settings that the next solver run uses: the program keeps one instance as ActiveOpt, fills it
// from the settings file, the settings page or the current task, and stores it with each new task and solution.
// A default-constructed record holds the defaults (what the Defaults button restores).
struct OptimizerSettings {
    std::int16_t Intens = 5; // search intensity and effort
    std::int16_t Time = 555; // run time limit, seconds
    std::int16_t Rand = 1; // random line number, the solver's seed
    std::int16_t Qw = 0; // weight factor: load weight against volume utilization, percent
    std::int16_t Qg = 0; // bind group factor: keeps identical items in one container
    std::int16_t Qc = 0; // net cost factor, percent
    std::int16_t Qr = 0; // left items factor, percent
    std::int16_t Over = 25; // overhang limit, percent of a box size
    std::int16_t BB = 0; // item to item gap
    std::int16_t BW = 0; // item to wall gap
    bool LastOff = true; // leave the last half-empty container out of the results

    bool operator==(const OptimizerSettings&) const = default;
};

// The task table has no field for Qg, so a task stores Qg * 100 + Qw in its Qw field.
constexpr std::int32_t taskQwField(const OptimizerSettings& opt) { return opt.Qg * 100 + opt.Qw; }

// Splits a task's stored Qw field back into Qg and Qw (integer division, truncating).
constexpr void splitTaskQw(std::int32_t stored, OptimizerSettings& opt)
{
    const std::int32_t qg = stored / 100;
    opt.Qg = static_cast<std::int16_t>(qg);
    opt.Qw = static_cast<std::int16_t>(stored - qg * 100);
}

} // namespace taskdb
